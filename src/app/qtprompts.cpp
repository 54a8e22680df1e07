// The prompts shown with Qt's message boxes and file dialogs.
#include "qtprompts.h"

#include "reference/ui/packagenumberdialog.h"
#include "workbook/xlsformat.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>

namespace
{

// The toolkit's boxes carry the program's name as their title, as the system's do.
QString boxTitle()
{
    return QApplication::applicationDisplayName();
}

// The save dialog: the name typed gets ".xls" unless it already ends in it, before the dialog asks
// about replacing an existing file, so that the question is about the file really written. Qt's
// own default suffix is added only to names without any dot ("paquete 15.03.2026" kept none).
class WorkbookSaveDialog : public QFileDialog
{
  public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = name ? name->text() : QString();
        if (!typed.isEmpty() && !QFileInfo(directory().filePath(typed)).isDir()) {
            const QString wanted = workbook::xlsFileName(typed);
            if (wanted != typed) {
                // The name typed, not a row picked in the list, is the one accepted.
                if (auto* list = findChild<QListView*>(QStringLiteral("listView")))
                    list->clearSelection();
                name->setText(wanted);
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

void QtPrompts::inform(const QString& text)
{
    QMessageBox box(QMessageBox::Information, boxTitle(), text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtPrompts::askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    return box.exec() == QMessageBox::Yes;
}

void QtPrompts::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, boxTitle(), text, QMessageBox::Ok, m_parent);
    box.exec();
}

QString QtPrompts::openFileName(const QString& filter)
{
    QFileDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::saveFileName(const QString& filter)
{
    WorkbookSaveDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool QtPrompts::execPackageNumber(TForm4& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}
