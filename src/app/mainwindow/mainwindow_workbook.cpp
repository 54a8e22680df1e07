// The main window's workbook commands: saving the request as a protected workbook, opening
// a saved one for correction and printing a saved one.
#include "app/mainwindow/mainwindow.h"

#include "app/dialogs/printcommand.h"
#include "app/dialogs/prompts.h"
#include "app/dialogs/waitnotice.h"
#include "app/widgets/droplists.h"
#include "app/widgets/filteredlineedit.h"
#include "app/widgets/stringgrid.h"
#include "desk/requestfiles.h"
#include "reference/catalog.h"
#include "reference/packagenumbers.h"
#include "reference/requestfolders.h"
#include "request/documentlist.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>

namespace
{

const QString kMsgEspere = QStringLiteral("Espere unos segundos");

} // namespace

void TForm1::Salvar1Click()
{
    saveRequest();
}

bool TForm1::saveRequest()
{
    if (m_files->save(request(), m_catalogs.organisations, saveHooks()) !=
        desk::RequestFiles::SaveOutcome::Saved)
        return false;
    // The request is in its file: the form is emptied for the next one.
    toolkit::setComboText(ComboBox3, QString());
    Limpiar();
    LabeledEdit6->clear();
    LabeledEdit7->clear();
    Solicitud->clear();
    Agregar1->setEnabled(true);
    m_files->settle(request());
    return true;
}

desk::RequestFiles::SaveHooks TForm1::saveHooks()
{
    desk::RequestFiles::SaveHooks hooks;
    // The names as the request keeps them, without blanks at either end, also on screen.
    hooks.accepted = [this](const request::Request& saved) {
        LabeledEdit6->setText(saved.requester);
        LabeledEdit7->setText(saved.processor);
    };
    // The draft is marked with the workbook about to land, so that the next start knows the request
    // was saved should the program die before the draft is removed.
    hooks.beforeLanding = [this](const QString& file, int number, const QByteArray& bytes) {
        m_draft.markSaving(request(), file, number, bytes);
    };
    hooks.whileBusy = busy();
    return hooks;
}

desk::RequestFiles::Busy TForm1::busy()
{
    // The wait notice shows while the step runs, and is closed however the step ends.
    return [this](const std::function<void()>& step) {
        waitNotice().showNotice(kMsgEspere);
        const auto hide = qScopeGuard([this] { waitNotice().hide(); });
        step();
    };
}

desk::RequestFiles::OpenHooks TForm1::openHooks()
{
    desk::RequestFiles::OpenHooks hooks;
    hooks.save = [this] { return saveRequest(); };
    // A file of the older layout holds a remark line where the processor's name goes: the name is
    // left for the clerk to type, and the save asks for it.
    hooks.show = [this](const request::Request& read) {
        setRequest(read);
        return request();
    };
    hooks.whileBusy = busy();
    return hooks;
}

void TForm1::Abrir1Click()
{
    m_files->open(request(), openHooks());
}

void TForm1::Imprimir1Click()
{
    // After a save the dialog starts on the file just saved: Enter prints it.
    const QString printed = printing::printRequest(m_prompts, desk::openDialogFilter(), m_files->startFile());
    if (!printed.isEmpty())
        m_files->setLastFile(printed);
}

void TForm1::ImprimirGuardada1Click()
{
    if (const auto& saved = m_files->justSaved())
        printing::printFile(m_prompts, saved->file);
}

void TForm1::NuevaSolicitud1Click()
{
    m_files->newRequest(
        request(), [this] { return saveRequest(); },
        [this] {
            // The form empty, the organisation chosen last kept.
            request::Request empty;
            empty.organisation = m_files->numbers().organisation();
            setRequest(empty);
            Limpiar();
            return request();
        });
}

void TForm1::CarpetaSolicitudes1Click()
{
    reference::RequestFolders& folders = m_files->folders();
    const QString folder = m_prompts.folderName(folders.requests());
    if (folder.isEmpty())
        return;
    if (const reference::Result<> set = folders.setRequests(folder); !set.ok())
        m_prompts.showError(set.message());
}

void TForm1::showHeading()
{
    setWindowTitle(m_files->heading() + QStringLiteral("[*] – Ostrevia Quendar"));
    setWindowModified(m_files->unsaved(request()));
    Estado1->setText(m_files->status());
    ImprimirGuardada1->setVisible(m_files->justSaved().has_value());
}

request::Request TForm1::request() const
{
    request::Request shown;
    shown.organisation = ComboBox3->currentText();
    shown.studyDocuments = cbtipopaquete->isChecked();
    shown.requester = LabeledEdit6->text();
    shown.processor = LabeledEdit7->text();
    shown.persons = Solicitud->TablaDatos();
    return shown;
}

void TForm1::setRequest(const request::Request& shown)
{
    // The request on screen goes, and with it what the editors hold of its persons.
    if (Solicitud->CantFilas() > 0) {
        Limpiar();
        Solicitud->clear();
    }
    if (cbtipopaquete->isChecked() != shown.studyDocuments) {
        // The box's own handler would ask before emptying the request: here it is being replaced.
        const QSignalBlocker blocker(cbtipopaquete);
        cbtipopaquete->setChecked(shown.studyDocuments);
        // Documents of the other category have no place in the editors.
        ListBox1->clear();
        Ok1->setEnabled(true);
    }
    LLenarComboDocumentos();
    // A workbook holds the organisation in its own case: the catalog's line is chosen.
    toolkit::setComboText(ComboBox3, reference::lineNamed(m_catalogs.organisations, shown.organisation));
    LabeledEdit6->setText(shown.requester);
    LabeledEdit7->setText(shown.processor);
    m_entry->putRead(shown.persons);
    Agregar1->setEnabled(!Solicitud->full());
}
