// The message boxes and file dialogs as the clerk sees them: Spanish words only, the program's
// name as the title, and the answers they give back.
#include "app/qtprompts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Runs `step` once on the next modal window other than `current`, as soon as it is shown.
void onNextModal(const std::function<void(QWidget*)>& step, QWidget* current = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, current] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == current || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        step(modal);
    });
    timer->start();
}

// Every text a window shows: its title, captions, buttons with their tool tips and the column
// titles of its lists, without the "&" of the shortcuts.
QStringList shownTexts(QWidget* window)
{
    QStringList texts = {window->windowTitle()};
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible())
            texts << label->text();
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible())
            texts << button->text() << button->toolTip();
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->model())
            continue;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            texts << view->model()->headerData(c, Qt::Horizontal).toString();
    }
    texts.replaceInStrings(QStringLiteral("&"), QString());
    texts.removeAll(QString());
    return texts;
}

// English words of the toolkit's own dialogs.
QStringList englishWords(const QStringList& texts)
{
    static const QRegularExpression english(
        QStringLiteral("\\b(Save|Open|Cancel|Look|File|Files|Yes|OK|Back|Forward|Parent|Create|Folder|"
                       "View|Detail|Name|Size|Type|Date|Modified|exists|replace|Do you|Directory)\\b"));
    QStringList found;
    for (const QString& text : texts)
        if (text.contains(english))
            found << text;
    return found;
}

std::string joined(const QStringList& texts)
{
    return texts.join(QStringLiteral(" | ")).toStdString();
}

QAbstractButton* buttonNamed(QWidget* window, const QString& text)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text)
            return button;
    return nullptr;
}

} // namespace

TEST(SpanishDialogsTest, TheToolkitsTranslationIsBuiltIn)
{
    // So that a machine without the toolkit's translations installed shows Spanish too.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/ostrevia/translations/qtbase_es.qm")));
}

TEST(SpanishDialogsTest, MessageBoxesSpeakSpanishUnderTheProgramsName)
{
    QtPrompts prompts;
    QStringList texts;
    onNextModal([&](QWidget* box) {
        texts = shownTexts(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    prompts.inform(QStringLiteral("Debe haber algún documento"));
    EXPECT_EQ(texts,
              (QStringList{"Ostrevia Quendar", QStringLiteral("Debe haber algún documento"), "Aceptar"}));

    struct Case {
        const char* press;
        Prompts::Answer expected;
    };
    for (const Case& c : {Case{"Sí", Prompts::Answer::Yes}, Case{"No", Prompts::Answer::No},
                          Case{"Cancelar", Prompts::Answer::Cancel}, Case{"", Prompts::Answer::Cancel}}) {
        SCOPED_TRACE(c.press);
        onNextModal([&](QWidget* box) {
            texts = shownTexts(box);
            if (QAbstractButton* button = buttonNamed(box, QString::fromUtf8(c.press)))
                button->click();
            else
                QTest::keyClick(box, Qt::Key_Escape); // the box closed without an answer
        });
        EXPECT_EQ(prompts.askYesNoCancel(QStringLiteral("¿ Desea guardar los cambios efectuados ?")),
                  c.expected);
        EXPECT_EQ(texts,
                  (QStringList{"Ostrevia Quendar", QStringLiteral("¿ Desea guardar los cambios efectuados ?"),
                               QStringLiteral("Sí"), "No", "Cancelar"}));
    }
}

TEST(SpanishDialogsTest, FileDialogsAndTheirOverwriteQuestionSpeakSpanish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QFile existing(dir.filePath(QStringLiteral("viejo.xls")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    QtPrompts prompts;
    QStringList saveTexts;
    QStringList questionTexts;
    onNextModal([&](QWidget* dialog) {
        saveTexts = shownTexts(dialog);
        onNextModal(
            [&](QWidget* question) {
                questionTexts = shownTexts(question);
                if (QAbstractButton* yes = buttonNamed(question, QStringLiteral("Sí")))
                    yes->click();
                else
                    QTest::keyClick(question, Qt::Key_Escape);
            },
            dialog);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("viejo"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const QString chosen = prompts.saveFileName(QStringLiteral("'Libro de Microsoft Office Excel' (*.xls)"));
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("viejo.xls")));
    EXPECT_TRUE(saveTexts.contains(QStringLiteral("Guardar como"))) << joined(saveTexts);
    for (const char* word : {"Buscar en:", "Nombre de archivo:", "Tipo de archivo:", "Guardar", "Cancelar"})
        EXPECT_TRUE(saveTexts.contains(QString::fromUtf8(word))) << word << ": " << joined(saveTexts);
    EXPECT_EQ(englishWords(saveTexts), QStringList{}) << joined(saveTexts);
    ASSERT_FALSE(questionTexts.isEmpty()) << "no overwrite question";
    EXPECT_TRUE(questionTexts.filter(QStringLiteral("viejo.xls")).size() == 1) << joined(questionTexts);
    EXPECT_EQ(englishWords(questionTexts), QStringList{}) << joined(questionTexts);

    QStringList openTexts;
    onNextModal([&](QWidget* dialog) {
        openTexts = shownTexts(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(prompts.openFileName(QStringLiteral("'Libro de Microsoft Office Excel ' (*.xls)")), QString());
    EXPECT_TRUE(openTexts.contains(QStringLiteral("Abrir"))) << joined(openTexts);
    EXPECT_EQ(englishWords(openTexts), QStringList{}) << joined(openTexts);
    QDir::setCurrent(previous);
}
