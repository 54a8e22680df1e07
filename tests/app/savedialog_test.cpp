// The real save dialog, driven by keys offscreen: the name typed gets ".xls" unless it ends in it,
// and the question about replacing a file is about the name really written.
#include "app/dialogs/qtprompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

struct DialogRun {
    QString returned;
    QStringList questions; // texts of the boxes shown on top of the dialog
};

// Runs the save dialog in `folder`, types `typed` and presses Enter; a question on top of the
// dialog is answered Yes.
DialogRun typeInSaveDialog(const QString& folder, const QString& typed)
{
    DialogRun run;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->setDirectory(folder);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            dialog->reject();
            return;
        }
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                run.questions << box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        name->setFocus();
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible()) // not accepted: leave it
            dialog->reject();
    });
    QtPrompts prompts;
    run.returned = prompts.saveFileName(QStringLiteral("'Libro de Microsoft Office Excel' (*.xls)"));
    return run;
}

} // namespace

TEST(SaveDialog, TypedNameEndsInXlsBeforeTheReplaceQuestion)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* existing : {"y..xls", "informe.XLS"}) {
        QFile file(folder.filePath(QString::fromLatin1(existing)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* typed;
        const char* written;
        bool asked; // the file exists: the dialog asks before replacing it
    };
    const Case cases[] = {
        {"paquete 15.03.2026", "paquete 15.03.2026.xls", false},
        {"sin_extension", "sin_extension.xls", false},
        {"y.", "y..xls", true},
        {"informe.XLS", "informe.XLS", true},
        {"nuevo.xls", "nuevo.xls", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const DialogRun run = typeInSaveDialog(folder.path(), QString::fromUtf8(c.typed));
        EXPECT_EQ(run.returned, folder.filePath(QString::fromUtf8(c.written)));
        if (c.asked) {
            ASSERT_EQ(run.questions.size(), 1);
            EXPECT_TRUE(run.questions[0].contains(QString::fromUtf8(c.written)))
                << run.questions[0].toStdString();
        } else {
            EXPECT_TRUE(run.questions.isEmpty()) << run.questions.join('|').toStdString();
        }
    }
}

// "Salvar" of a request opened from a workbook starts the dialog on that workbook: Enter keeps its
// folder and name, after the question about replacing it.
TEST(SaveDialog, StartsOnTheFileGivenAndEnterKeepsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("2026")));
    const QString opened = folder.filePath(QStringLiteral("2026/paquete 2.xls"));
    {
        QFile file(opened);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString shownFolder;
    QString shownName;
    QStringList questions;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shownFolder = dialog->directory().absolutePath();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            dialog->reject();
            return;
        }
        shownName = name->text();
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                questions << box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    QtPrompts prompts;
    EXPECT_EQ(prompts.saveFileName(QStringLiteral("'Libro de Microsoft Office Excel' (*.xls)"), opened),
              opened);
    EXPECT_EQ(shownFolder, folder.filePath(QStringLiteral("2026")));
    EXPECT_EQ(shownName, QStringLiteral("paquete 2.xls"));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("paquete 2.xls"))) << questions[0].toStdString();
}
