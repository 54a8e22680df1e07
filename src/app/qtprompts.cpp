// The prompts shown with Qt's message boxes and file dialogs.
#include "qtprompts.h"

#include "packagenumberdialog.h"
#include "toolkit.h"
#include "workbook/xlsformat.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QToolBar>

namespace
{

// The toolkit's boxes carry the program's name as their title, as the system's do.
QString boxTitle()
{
    return QStringLiteral("Ostrevia Quendar");
}

// The buttons speak Spanish whatever the user's language (the letters after "&" are pressed
// without Alt in a message box).
void spanishButtons(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, QString> texts[] = {
        {QMessageBox::Ok, QStringLiteral("Aceptar")},
        {QMessageBox::Yes, QStringLiteral("&Sí")},
        {QMessageBox::No, QStringLiteral("&No")},
        {QMessageBox::Cancel, QStringLiteral("Cancelar")}};
    for (const auto& [which, text] : texts) {
        if (QAbstractButton* button = box.button(which))
            button->setText(text);
    }
}

// The file dialog's own captions in Spanish; its other texts (the overwrite question, the
// tool tips) come from the toolkit's Spanish translation loaded at start.
void spanishFileDialog(QFileDialog& dialog, bool saving)
{
    dialog.setWindowTitle(saving ? QStringLiteral("Guardar como") : QStringLiteral("Abrir"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nombre de archivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo de archivo:"));
    dialog.setLabelText(QFileDialog::Accept, saving ? QStringLiteral("&Guardar") : QStringLiteral("&Abrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
}

// The file type as the dialog shows it: the description without the quotes around it
// ("'Libro de Microsoft Office Excel' (*.xls)" shows as "Libro de Microsoft Office Excel (*.xls)").
QString shownFilter(const QString& filter)
{
    static const QRegularExpression quoted(QStringLiteral("^\\s*'([^']*?)\\s*'\\s*(\\(.*\\))\\s*$"));
    const QRegularExpressionMatch match = quoted.match(filter);
    if (!match.hasMatch())
        return filter;
    return match.captured(1) + QLatin1Char(' ') + match.captured(2);
}

// The preview's tool bar: its page field and its zoom list are named for a screen reader, which
// would otherwise hear nothing for the one and the zoom value for the other.
void namePreviewControls(QPrintPreviewDialog& dialog)
{
    for (QToolBar* bar : dialog.findChildren<QToolBar*>()) {
        for (QComboBox* zoom : bar->findChildren<QComboBox*>()) {
            zoom->setAccessibleName(QStringLiteral("Ampliación"));
            if (zoom->lineEdit())
                zoom->lineEdit()->setAccessibleName(QStringLiteral("Ampliación"));
        }
        for (QLineEdit* edit : bar->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(edit->parentWidget()))
                edit->setAccessibleName(QStringLiteral("Página"));
    }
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

// The CSV save dialog: the name typed is the one accepted, even while the file proposed is still
// picked in the list, and a name without any extension gets ".csv" before the dialog asks about
// replacing an existing file.
class CsvSaveDialog : public QFileDialog
{
  public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = name ? name->text() : QString();
        if (!typed.isEmpty() && !QFileInfo(directory().filePath(typed)).isDir()) {
            if (auto* list = findChild<QListView*>(QStringLiteral("listView")))
                list->clearSelection();
            if (!QFileInfo(typed).fileName().contains(QLatin1Char('.')))
                name->setText(typed + QStringLiteral(".csv"));
        }
        QFileDialog::accept();
    }
};

// While it lives, every print dialog that shows proposes `pdfFile` for printing to a file.
class PdfNameProposer : public QObject
{
  public:
    explicit PdfNameProposer(QString pdfFile) : m_pdfFile(std::move(pdfFile))
    {
        if (!m_pdfFile.isEmpty())
            qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("QPrintDialog")) {
            if (auto* name = watched->findChild<QLineEdit*>(QStringLiteral("filename")))
                name->setText(QDir::toNativeSeparators(m_pdfFile));
        }
        return false;
    }

  private:
    QString m_pdfFile;
};

// Opens a file dialog in the folder of `file`, with that file chosen; anywhere for the empty text.
void startAt(QFileDialog& dialog, const QString& file)
{
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
}

// Sets up one of Qt's own file dialogs (the same on every desktop, so its captions can be given):
// named `name`, opening or saving, choosing `mode` with `filters`, its captions in Spanish.
void setUpFileDialog(QFileDialog& dialog, const QString& name, QFileDialog::AcceptMode accept,
                     QFileDialog::FileMode mode, const QStringList& filters)
{
    // Before any other property: a native dialog would not take them.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setObjectName(name);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    spanishFileDialog(dialog, accept == QFileDialog::AcceptSave);
}

// Runs a file dialog: the file or folder chosen, or the empty text when it was cancelled.
QString chosenFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

void QtPrompts::inform(const QString& text)
{
    QMessageBox box(QMessageBox::Information, boxTitle(), text, QMessageBox::Ok, m_parent);
    spanishButtons(box);
    box.exec();
}

bool QtPrompts::askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    spanishButtons(box);
    return box.exec() == QMessageBox::Yes;
}

bool QtPrompts::askYesNoDefaultNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    spanishButtons(box);
    return box.exec() == QMessageBox::Yes;
}

Prompts::Answer QtPrompts::askYesNoCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    spanishButtons(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default: // "Cancelar" or the box closed
        return Answer::Cancel;
    }
}

void QtPrompts::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, boxTitle(), text, QMessageBox::Ok, m_parent);
    spanishButtons(box);
    box.exec();
}

QString QtPrompts::openFileName(const QString& filter, const QString& startFile)
{
    QFileDialog dialog(m_parent);
    setUpFileDialog(dialog, QStringLiteral("OpenDialog1"), QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                    {shownFilter(filter)});
    dialog.setOption(QFileDialog::ReadOnly, false);
    startAt(dialog, startFile);
    return chosenFile(dialog);
}

QString QtPrompts::saveFileName(const QString& filter, const QString& startFile)
{
    WorkbookSaveDialog dialog(m_parent);
    setUpFileDialog(dialog, QStringLiteral("SaveDialog1"), QFileDialog::AcceptSave, QFileDialog::AnyFile,
                    {shownFilter(filter)});
    startAt(dialog, startFile);
    return chosenFile(dialog);
}

QString QtPrompts::saveCsvFileName(const QString& proposedFile)
{
    CsvSaveDialog dialog(m_parent);
    setUpFileDialog(dialog, QStringLiteral("SaveCsvDialog"), QFileDialog::AcceptSave, QFileDialog::AnyFile,
                    {QStringLiteral("Texto separado por punto y coma (*.csv)"),
                     QStringLiteral("Todos los archivos (*)")});
    startAt(dialog, proposedFile);
    return chosenFile(dialog);
}

QString QtPrompts::listFileName(const QString& startFile)
{
    QFileDialog dialog(m_parent);
    setUpFileDialog(dialog, QStringLiteral("ListFileDialog"), QFileDialog::AcceptOpen,
                    QFileDialog::ExistingFile,
                    {QStringLiteral("Listas de personas (*.csv *.txt *.xlsx *.ods *.xls)"),
                     QStringLiteral("Todos los archivos (*)")});
    dialog.setWindowTitle(QStringLiteral("Importar personas"));
    startAt(dialog, startFile);
    return chosenFile(dialog);
}

QString QtPrompts::folderName(const QString& startFolder)
{
    QFileDialog dialog(m_parent);
    setUpFileDialog(dialog, QStringLiteral("FolderDialog"), QFileDialog::AcceptOpen, QFileDialog::Directory,
                    {});
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setWindowTitle(QStringLiteral("Elegir carpeta"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Carpeta:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Elegir"));
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    return chosenFile(dialog);
}

bool QtPrompts::execPackageNumber(TForm4& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

void QtPrompts::printPreview(const QPageLayout& layout, const std::function<void(QPagedPaintDevice&)>& paint,
                             const QString& pdfFile)
{
    // The print dialog the preview opens proposes the PDF beside the workbook, not in the home
    // folder.
    PdfNameProposer proposer(pdfFile);
    toolkit::nameListsByCaption(); // before the preview's lists exist
    QPrinter printer(QPrinter::HighResolution);
    // The page's size and orientation, whatever the printer's default; the whole paper is the
    // painter's, so that a printer's minimum margins cannot refuse the layout.
    printer.setFullPage(true);
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setObjectName(QStringLiteral("PrintPreview1"));
    dialog.setWindowTitle(QStringLiteral("Vista preliminar de la solicitud"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* device) { paint(*device); });
    namePreviewControls(dialog);
    // Large enough to read the form: most of the screen's free area, the page as wide as the
    // window.
    const QWidget* over = m_parent ? m_parent->window() : nullptr;
    const QScreen* screen = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        const QSize size(available.width() * 9 / 10, available.height() * 9 / 10);
        dialog.resize(size.shrunkBy(QMargins(0, 28, 0, 0)));
        dialog.move(available.left() + (available.width() - size.width()) / 2,
                    available.top() + (available.height() - size.height()) / 2);
    }
    if (auto* fitWidth = dialog.findChild<QAction*>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    dialog.exec();
}
