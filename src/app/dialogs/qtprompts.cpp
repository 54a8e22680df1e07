// The prompts shown with Qt's message boxes and file dialogs.
#include "app/dialogs/qtprompts.h"

#include "app/dialogs/officedialog.h"
#include "app/dialogs/packagenumberdialog.h"
#include "app/widgets/choicename.h"
#include "workbook/xlsformat.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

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
// would otherwise hear nothing for the one and the zoom value for the other; the pages too.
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
    // The pages themselves, a stop of the Tab order where the arrow keys scroll, and where the
    // keyboard is when the preview opens (rather than on the unnamed frame around them).
    for (QGraphicsView* pages : dialog.findChildren<QGraphicsView*>()) {
        pages->setAccessibleName(QStringLiteral("Vista de la página"));
        pages->setAccessibleDescription(QStringLiteral("La hoja tal como se imprimirá"));
        // The area inside the scroll bars is read as a control of its own, which takes the focus.
        pages->viewport()->setAccessibleName(QStringLiteral("Hoja"));
        pages->setFocus(Qt::OtherFocusReason);
    }
}

// Enter and Return press the button they are given to, as the space bar does.
class EnterPresses : public QObject
{
  public:
    explicit EnterPresses(QAbstractButton* button) : QObject(button), m_button(button)
    {
        button->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_button && event->type() == QEvent::KeyPress) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
                (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                m_button->animateClick();
                return true;
            }
        }
        return false;
    }

  private:
    QAbstractButton* m_button;
};

// The preview's print action: the one the toolkit names "Print" (in the clerk's language), else the
// last of its tool bar, where the toolkit puts it.
QAction* previewPrintAction(QPrintPreviewDialog& dialog, QToolBar** barOfAction)
{
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    QAction* last = nullptr;
    for (QToolBar* bar : dialog.findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || !bar->widgetForAction(action))
                continue;
            if (action->text() == printText) {
                *barOfAction = bar;
                return action;
            }
            last = action;
            *barOfAction = bar;
        }
    }
    return last;
}

// The preview's print button is reached by the keyboard too: it comes after the page field in the
// Tab order (the tool bar's other buttons stay out of it), Enter or the space bar press it, and
// Ctrl+P prints from anywhere in the preview. It is named for a screen reader.
void printFromTheKeyboard(QPrintPreviewDialog& dialog)
{
    QToolBar* bar = nullptr;
    QAction* print = previewPrintAction(dialog, &bar);
    if (!print || !bar)
        return;
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    print->setShortcutContext(Qt::WindowShortcut);
    print->setToolTip(QStringLiteral("Imprimir (Ctrl+P)"));
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(print));
    if (!button)
        return;
    button->setObjectName(QStringLiteral("Imprimir"));
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(QStringLiteral("Imprimir"));
    button->setAccessibleDescription(
        QStringLiteral("Imprime la solicitud en una impresora o en un archivo PDF (Ctrl+P)"));
    new EnterPresses(button);
}

// The window a prompt belongs to: the one waiting for the clerk when it is shown (the modal window
// on top, else the active window), or `fallback` (the main window) when none is. While it lives the
// prompt is shown over that window; when it ends, that window is brought forward with the keyboard
// again, so that no other window of the program covers a window that waits for the clerk.
class PromptOwner
{
  public:
    explicit PromptOwner(QWidget* fallback) : m_window(waitingWindow(fallback)) {}
    ~PromptOwner()
    {
        if (!m_window || !m_window->isVisible())
            return;
        m_window->raise();
        m_window->activateWindow();
    }
    PromptOwner(const PromptOwner&) = delete;
    PromptOwner& operator=(const PromptOwner&) = delete;

    QWidget* window() const { return m_window; }

  private:
    static QWidget* waitingWindow(QWidget* fallback)
    {
        for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
            if (!candidate)
                continue;
            QWidget* window = candidate->window();
            const Qt::WindowType type = window->windowType();
            if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen)
                return window;
        }
        return fallback ? fallback->window() : nullptr;
    }

    QPointer<QWidget> m_window;
};

// Makes `file` the one `dialog` accepts, as if the clerk had typed its name: the name in the name
// field, no other file picked in the list. The dialog leaves alone a name field that has the
// keyboard, so the keyboard leaves the field for that moment.
void retype(QFileDialog& dialog, const QString& file)
{
    QWidget* typing = dialog.focusWidget();
    if (typing)
        typing->clearFocus();
    dialog.selectFile(file);
    if (typing)
        typing->setFocus(Qt::OtherFocusReason);
}

// The one file a save dialog would accept now (a file, not a folder); the empty text when none.
QString fileToAccept(const QFileDialog& dialog)
{
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.size() != 1 || chosen.constFirst().isEmpty() || QFileInfo(chosen.constFirst()).isDir())
        return QString();
    return chosen.constFirst();
}

// The save dialog: the name chosen gets ".xls" unless it already ends in it, before the dialog asks
// about replacing an existing file, so that the question is about the file really written. The
// dialog's default suffix serves names without any dot; a name with dots in it ("paquete
// 15.03.2026", "y.") gets it here.
class WorkbookSaveDialog : public QFileDialog
{
  public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QString file = fileToAccept(*this);
        if (!file.isEmpty()) {
            const QString wanted = workbook::xlsFileName(file);
            if (wanted != file)
                retype(*this, wanted);
        }
        QFileDialog::accept();
    }
};

// The name field of a file dialog: the field its caption "Nombre de archivo:" names.
QLineEdit* nameField(const QFileDialog& dialog)
{
    const QString caption = dialog.labelText(QFileDialog::FileName);
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == caption)
            return qobject_cast<QLineEdit*>(label->buddy());
    }
    return nullptr;
}

// The CSV save dialog: the name typed is the one accepted, even while the file proposed is still
// picked in the list, and a name without any extension gets ".csv" (the dialog's default suffix
// for the names it completes itself) before the dialog asks about replacing an existing file; no
// other extension is added.
class CsvSaveDialog : public QFileDialog
{
  public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QLineEdit* name = nameField(*this);
        const QString typed = name ? name->text() : QString();
        if (!typed.isEmpty() && !QFileInfo(directory().filePath(typed)).isDir()) {
            const QString file = directory().filePath(typed);
            retype(*this, QFileInfo(file).fileName().contains(QLatin1Char('.'))
                              ? file
                              : file + QStringLiteral(".csv"));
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

// Opens a file dialog in the folder of `file`, with that file chosen; in `file` itself when it is a
// folder; anywhere for the empty text.
void startAt(QFileDialog& dialog, const QString& file)
{
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    if (info.isDir()) {
        dialog.setDirectory(info.absoluteFilePath());
        return;
    }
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
    const PromptOwner owner(m_parent);
    QMessageBox box(QMessageBox::Information, boxTitle(), text, QMessageBox::Ok, owner.window());
    spanishButtons(box);
    box.exec();
}

bool QtPrompts::askYesNo(const QString& text)
{
    const PromptOwner owner(m_parent);
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No,
                    owner.window());
    spanishButtons(box);
    return box.exec() == QMessageBox::Yes;
}

bool QtPrompts::askYesNoDefaultNo(const QString& text)
{
    const PromptOwner owner(m_parent);
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No,
                    owner.window());
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    spanishButtons(box);
    return box.exec() == QMessageBox::Yes;
}

Prompts::Answer QtPrompts::askYesNoCancel(const QString& text)
{
    const PromptOwner owner(m_parent);
    QMessageBox box(QMessageBox::Question, boxTitle(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner.window());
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
    const PromptOwner owner(m_parent);
    QMessageBox box(QMessageBox::Critical, boxTitle(), text, QMessageBox::Ok, owner.window());
    spanishButtons(box);
    box.exec();
}

QString QtPrompts::openFileName(const QString& filter, const QString& startFile, const QString& title)
{
    const PromptOwner owner(m_parent);
    QFileDialog dialog(owner.window());
    setUpFileDialog(dialog, QStringLiteral("OpenDialog1"), QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                    {shownFilter(filter)});
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    startAt(dialog, startFile);
    return chosenFile(dialog);
}

QString QtPrompts::saveFileName(const QString& filter, const QString& startFile)
{
    const PromptOwner owner(m_parent);
    WorkbookSaveDialog dialog(owner.window());
    setUpFileDialog(dialog, QStringLiteral("SaveDialog1"), QFileDialog::AcceptSave, QFileDialog::AnyFile,
                    {shownFilter(filter)});
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    startAt(dialog, startFile);
    return chosenFile(dialog);
}

QString QtPrompts::saveCsvFileName(const QString& proposedFile)
{
    const PromptOwner owner(m_parent);
    CsvSaveDialog dialog(owner.window());
    setUpFileDialog(dialog, QStringLiteral("SaveCsvDialog"), QFileDialog::AcceptSave, QFileDialog::AnyFile,
                    {QStringLiteral("Texto separado por punto y coma (*.csv)"),
                     QStringLiteral("Todos los archivos (*)")});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    startAt(dialog, proposedFile);
    return chosenFile(dialog);
}

QString QtPrompts::listFileName(const QString& startFile)
{
    const PromptOwner owner(m_parent);
    QFileDialog dialog(owner.window());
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
    const PromptOwner owner(m_parent);
    QFileDialog dialog(owner.window());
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

QtPrompts::~QtPrompts()
{
    // A dialog made without a main window is nobody else's to delete.
    if (m_packageDialog && !m_packageDialog->parent())
        delete m_packageDialog.data();
}

std::optional<int> QtPrompts::askPackageNumber(int proposed)
{
    if (!m_packageDialog)
        m_packageDialog = new TForm4(m_parent);
    return m_packageDialog->ask(proposed);
}

std::optional<desk::OfficeChoice> QtPrompts::askOfficeSettings(const desk::OfficeSettings& current,
                                                               const QString& password)
{
    const PromptOwner owner(m_parent);
    OfficeDialog dialog(registry::probeServer, owner.window());
    return dialog.ask(current, password);
}

std::optional<QString> QtPrompts::askPassword(const QString& text)
{
    const PromptOwner owner(m_parent);
    bool ok = false;
    const QString password = QInputDialog::getText(owner.window(), QStringLiteral("Contraseña"), text,
                                                   QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return password;
}

void QtPrompts::printPreview(const QPageLayout& layout, const std::function<void(QPagedPaintDevice&)>& paint,
                             const QString& pdfFile)
{
    // The print dialog the preview opens proposes the PDF beside the workbook, not in the home
    // folder.
    PdfNameProposer proposer(pdfFile);
    const PromptOwner owner(m_parent);
    toolkit::nameListsByCaption(); // before the preview's lists exist
    QPrinter printer(QPrinter::HighResolution);
    // The page's size and orientation, whatever the printer's default; the whole paper is the
    // painter's, so that a printer's minimum margins cannot refuse the layout.
    printer.setFullPage(true);
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    QPrintPreviewDialog dialog(&printer, owner.window());
    dialog.setObjectName(QStringLiteral("PrintPreview1"));
    dialog.setWindowTitle(QStringLiteral("Vista preliminar de la solicitud"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* device) { paint(*device); });
    namePreviewControls(dialog);
    printFromTheKeyboard(dialog);
    // Large enough to read the form: most of the screen's free area, the page as wide as the
    // window.
    const QWidget* over = owner.window();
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
