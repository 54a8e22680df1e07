// The main window's workbook commands: saving the request as a protected workbook, opening
// a saved one for correction and printing a saved one.
#include "mainwindow.h"

#include "packagenumberdialog.h"
#include "printcommand.h"
#include "prompts.h"
#include "reference/atomicfile.h"
#include "reference/catalog.h"
#include "reference/inifile.h"
#include "register/requestregister.h"
#include "request/documentlist.h"
#include "request/entryvalidation.h"
#include "toolkit.h"
#include "waitnotice.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <QCheckBox>
#include <QPushButton>

namespace
{

const QString kMsgSolicitante = QStringLiteral("Debe poner el nombre del que hace la solicitud");
const QString kMsgTramitador = QStringLiteral("Debe poner el nombre del especialista o tramitador");
const QString kMsgEspere = QStringLiteral("Espere unos segundos");
const QString kMsgMasDeTreinta =
    QStringLiteral("El documento tiene más de 30 personas: solo se leyeron las 30 primeras, "
                   "las demás no se leyeron.");

// "description|pattern" as Qt's file dialogs take it: "description (pattern)".
QString qtFilter(const QString& filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    return filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + QLatin1Char(')');
}

// Closes the wait notice however the command ends.
struct NoticeCloser {
    QWidget* notice;
    ~NoticeCloser() { notice->hide(); }
};

} // namespace

TForm1::SaveOutcome TForm1::saveRequest()
{
    if (!reference::Verificar(ListaOrgs, ComboBox3->currentText())) {
        m_prompts.inform(request::kMsgOrganismo);
        return SaveOutcome::CheckFailed;
    }
    // The names as the request keeps them, without blanks at either end.
    LabeledEdit6->setText(request::fieldText(LabeledEdit6->text()));
    LabeledEdit7->setText(request::fieldText(LabeledEdit7->text()));
    if (LabeledEdit6->text().isEmpty()) {
        m_prompts.inform(kMsgSolicitante);
        return SaveOutcome::CheckFailed;
    }
    if (LabeledEdit7->text().isEmpty()) {
        m_prompts.inform(kMsgTramitador);
        return SaveOutcome::CheckFailed;
    }
    // The number is proposed only from settings that were read: never from a guess.
    QString unread;
    if (!refreshPackageNumber(&unread)) {
        m_prompts.showError(unread);
        return SaveOutcome::CheckFailed;
    }
    Form4->SpinEdit1->setValue(OrdenPaquete);
    if (!m_prompts.execPackageNumber(*Form4))
        return SaveOutcome::Cancelled;
    const QString chosen = m_prompts.saveFileName(qtFilter(kSaveDialogFilter));
    if (chosen.isEmpty())
        return SaveOutcome::Cancelled;
    // The dialog has added ".xls" before asking about replacing a file; a name that still lacks it
    // gets it here, so that the file written is always one "Abrir" lists.
    const QString fileName = workbook::xlsFileName(chosen);

    // The number is noted as used before the workbook lands: a workbook that then fails leaves a
    // gap in the numbers, never a number handed out twice. Another copy that noted this number
    // since it was proposed makes the clerk confirm the next free one.
    for (;;) {
        const int confirmed = Form4->SpinEdit1->value();
        // A number the register holds for this year in another file is saved again only when the
        // clerk says so.
        if (!packageNumberMayRepeat(confirmed, registry::registeredPath(fileName)))
            return SaveOutcome::Cancelled;
        reference::Reservation reservation = reference::Reservation::Failed;
        bool written = false;
        {
            NoticeCloser closer{Form2};
            Form2->showNotice(kMsgEspere);
            OrdenPaquete = confirmed;
            try {
                written = GuardarDatos(fileName, [&](const QByteArray& bytes) {
                    markDraftSaving(fileName, confirmed, bytes);
                    reservation = reservePackageNumber(confirmed);
                    return reservation == reference::Reservation::Noted;
                });
            } catch (const workbook::WorkbookError& error) {
                // The file on disk is untouched; the request stays on screen for another try.
                throw std::runtime_error(QStringLiteral("No se pudo guardar la solicitud en %1.\n%2")
                                             .arg(fileName, error.message())
                                             .toStdString());
            }
        }
        if (written)
            break;
        if (reservation == reference::Reservation::TakenByAnotherCopy) {
            m_prompts.inform(
                QStringLiteral("El número de paquete %1 acaba de usarse en otra copia del programa.")
                    .arg(confirmed));
            Form4->SpinEdit1->setValue(OrdenPaquete);
            if (!m_prompts.execPackageNumber(*Form4))
                return SaveOutcome::Cancelled;
            continue;
        }
        throw std::runtime_error(
            QStringLiteral("No se pudo guardar la solicitud en %1: no se pudo anotar el "
                           "número del paquete en la configuración.\n%2\n%3")
                .arg(fileName, Ini->errorString(), reference::reasonSentence(Ini->errorReason()))
                .toStdString());
    }

    request::Request saved = request::fromDraft(currentDraft());
    saved.packageNumber = Form4->SpinEdit1->value();
    saved.packageYear = m_environment.today().year();
    toolkit::setComboText(ComboBox3, QString());
    Limpiar();
    LabeledEdit6->clear();
    LabeledEdit7->clear();
    emptyRequest();
    Agregar1->setEnabled(true);
    OrdenPaquete = Form4->SpinEdit1->value() + 1;
    m_lastFile = fileName;
    m_openedFile.clear();
    settleRequest();
    // The workbook is safely on disk: the register follows it, and a register that cannot be
    // written never costs the saved workbook.
    registerSaved(saved, registry::registeredPath(fileName));
    return SaveOutcome::Saved;
}

void TForm1::Salvar1Click()
{
    saveRequest();
}

bool TForm1::GuardarDatos(const QString& fileName, const std::function<bool(const QByteArray&)>& beforeCommit)
{
    workbook::RequestContent content;
    content.organisation = ComboBox3->currentText();
    content.studyDocuments = cbtipopaquete->isChecked();
    content.packageNumber = OrdenPaquete;
    content.dateText = workbook::formatSaveDate(m_environment.today());
    content.requester = LabeledEdit6->text();
    content.processor = LabeledEdit7->text();
    for (const request::TDatos& datos : Solicitud->TablaDatos()) {
        const request::GridRowTexts texts = request::gridRowTexts(datos);
        content.personRows.push_back(texts);
        if (!datos.Observaciones.isEmpty())
            content.remarkLines << workbook::remarkLine(datos.Numero, datos.Observaciones);
    }
    return workbook::saveRequest(content, fileName, workbook::protectionPassword(), beforeCommit);
}

void TForm1::Abrir1Click()
{
    // The request on screen stays as it is until the workbook that replaces it has been chosen
    // and read: a cancelled dialog or a refused file changes nothing.
    if (!mayReplaceRequest())
        return;
    const QString fileName = m_prompts.openFileName(qtFilter(kOpenDialogFilter));
    if (fileName.isEmpty())
        return;
    openRequestFile(fileName);
}

bool TForm1::openRequestFile(const QString& fileName)
{
    NoticeCloser closer{Form2};
    Form2->showNotice(kMsgEspere);
    const workbook::RequestReading reading = workbook::readRequest(fileName, workbook::protectionPassword());
    if (reading.refusal) {
        printing::showRefusal(m_prompts, *reading.refusal);
        return false;
    }
    if (Solicitud->CantFilas() > 0) {
        Limpiar();
        emptyRequest();
        Agregar1->setEnabled(true);
    }
    m_lastFile = fileName;
    m_openedFile = registry::registeredPath(fileName);
    ObtenerDatosExcel(reading.request);
    LabeledEdit6->setText(reading.request.requester);
    // A file of the older layout holds a remark line where the processor's name goes: the name is
    // left for the clerk to type, and the save asks for it.
    LabeledEdit7->setText(reading.request.processor);
    // Nothing is saved: the file on disk stays as it was, and the request on screen is its content.
    settleRequest();
    // A request the register does not hold (saved elsewhere, or before it existed) is added.
    registerWorkbook(fileName, reading);
    return true;
}

void TForm1::Imprimir1Click()
{
    const QString printed = printing::printRequest(m_prompts, qtFilter(kOpenDialogFilter), m_lastFile);
    if (!printed.isEmpty())
        m_lastFile = printed;
}

void TForm1::ObtenerDatosExcel(const workbook::Request& request)
{
    toolkit::setComboText(ComboBox3, request.organisation);
    cbtipopaquete->setChecked(request.studyDocuments);
    LLenarComboDocumentos();
    for (const workbook::RequestPerson& person : request.persons) {
        if (Solicitud->full()) {
            m_prompts.inform(kMsgMasDeTreinta);
            break;
        }
        request::TDatos datos;
        datos.Numero = person.numero;
        datos.Nombre = person.nombre;
        datos.PrimerApellido = person.primerApellido;
        datos.SegundoApellido = person.segundoApellido;
        datos.Identificador = person.identificador;
        datos.TipoIdentif = request::ObtenerTipoIdentif(datos.Identificador);
        datos.Documentos = request::splitSummary(person.documentos);
        datos.CantDoc = person.count;
        datos.Comparece = false;
        datos.Observaciones = person.remark;
        if (Pertenece(datos, false) == -1)
            appendRecord(datos);
    }
}
