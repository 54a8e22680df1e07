// The main window's workbook commands: saving the request as a protected workbook, opening
// a saved one for correction and printing a saved one.
#include "mainwindow.h"

#include "app/widgets/droplists.h"
#include "app/widgets/filteredlineedit.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/stringgrid.h"
#include "printcommand.h"
#include "prompts.h"
#include "reference/atomicfile.h"
#include "reference/catalog.h"
#include "reference/packagenumbers.h"
#include "register/folderimport.h"
#include "register/requestregister.h"
#include "request/documentlist.h"
#include "request/entryvalidation.h"
#include "request/remarkwarnings.h"
#include "waitnotice.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace
{

const QString kMsgEspere = QStringLiteral("Espere unos segundos");
const QString kMsgNumeroEnOtraCopia =
    QStringLiteral("El número de paquete %1 acaba de usarse en otra copia del programa.");
const QString kMsgMasDeTreinta =
    QStringLiteral("El documento tiene más de 30 personas: solo se leyeron las 30 primeras, "
                   "las demás no se leyeron.");

// "description|pattern" as Qt's file dialogs take it: "description (pattern)".
QString qtFilter(const QString& filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    return filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + QLatin1Char(')');
}

// Shows the wait notice while it lives: closed however the command ends.
class ShownNotice
{
  public:
    explicit ShownNotice(TForm2& notice) : m_notice(notice) { m_notice.showNotice(kMsgEspere); }
    ~ShownNotice() { m_notice.hide(); }
    ShownNotice(const ShownNotice&) = delete;
    ShownNotice& operator=(const ShownNotice&) = delete;

  private:
    TForm2& m_notice;
};

} // namespace

TForm1::SaveOutcome TForm1::saveRequest()
{
    if (const QString problem = request::checkForSave(request(), m_catalogs.organisations);
        !problem.isEmpty()) {
        m_prompts.inform(problem);
        return SaveOutcome::CheckFailed;
    }
    if (!remarksMayGoBelowTheForm())
        return SaveOutcome::Cancelled;
    // The names as the request keeps them, without blanks at either end.
    LabeledEdit6->setText(request::fieldText(LabeledEdit6->text()));
    LabeledEdit7->setText(request::fieldText(LabeledEdit7->text()));
    request::Request saved = request();

    // The number is proposed only from settings that were read: never from a guess. A request
    // opened from a workbook is proposed its own number and file; any other the first number at or
    // above the settings' next one that the register does not hold for this year.
    reference::PackageNumbers& numbers = packageNumbers();
    const std::optional<int> next = numbers.proposed();
    if (!next) {
        m_prompts.showError(numbers.errorString());
        return SaveOutcome::CheckFailed;
    }
    const int ownNumber = m_openedNumber;
    int number = ownNumber > 0 ? ownNumber : unregisteredPackageNumber(*next);
    if (const std::optional<SaveOutcome> ended = acceptPackageNumber(number, ownNumber, true))
        return *ended;
    const QString chosen = m_prompts.saveFileName(qtFilter(kSaveDialogFilter), m_openedFile);
    if (chosen.isEmpty())
        return SaveOutcome::Cancelled;
    // The dialog has added ".xls" before asking about replacing a file; a name that still lacks it
    // gets it here, so that the file written is always one "Abrir" lists.
    const QString fileName = workbook::xlsFileName(chosen);

    // The number is noted as used before the workbook lands: a workbook that then fails leaves a
    // gap in the numbers, never a number handed out twice. Another copy that noted this number
    // since it was proposed makes the clerk confirm the next free one; the request opened keeps
    // its own number, noted when it was first saved, without touching the sequence.
    for (;;) {
        // Another copy that took the number meanwhile is named before the register is asked about
        // it: the register holds that copy's save too.
        if (const std::optional<SaveOutcome> ended = acceptPackageNumber(number, ownNumber, false))
            return *ended;
        const int confirmed = number;
        const bool ownNumberKept = confirmed == ownNumber;
        // A number the register holds for this year in another file is saved again only when the
        // clerk says so.
        if (!packageNumberMayRepeat(confirmed, registry::registeredPath(fileName)))
            return SaveOutcome::Cancelled;
        reference::Reservation reservation = reference::Reservation::Failed;
        bool written = false;
        {
            const ShownNotice notice(waitNotice());
            if (!ownNumberKept)
                numbers.confirm(confirmed);
            saved.packageNumber = confirmed;
            saved.packageYear = m_environment.today().year();
            written = GuardarDatos(saved, fileName, [&](const QByteArray& bytes) {
                markDraftSaving(fileName, confirmed, bytes);
                reservation = ownNumberKept ? reference::Reservation::Noted : numbers.noteUsed(confirmed);
                return reservation == reference::Reservation::Noted;
            });
        }
        if (written)
            break;
        if (reservation == reference::Reservation::TakenByAnotherCopy) {
            m_prompts.inform(kMsgNumeroEnOtraCopia.arg(confirmed));
            const std::optional<int> answer = askPackageNumber(unregisteredPackageNumber(numbers.next()));
            if (!answer)
                return SaveOutcome::Cancelled;
            number = *answer;
            continue;
        }
        throw std::runtime_error(QStringLiteral("No se pudo guardar la solicitud en %1: no se pudo anotar el "
                                                "número del paquete en la configuración.\n%2")
                                     .arg(fileName, numbers.errorString())
                                     .toStdString());
    }

    toolkit::setComboText(ComboBox3, QString());
    Limpiar();
    LabeledEdit6->clear();
    LabeledEdit7->clear();
    Solicitud->clear();
    Agregar1->setEnabled(true);
    m_lastFile = fileName;
    m_openedFile.clear();
    m_openedNumber = 0;
    settleRequest();
    // The workbook is safely on disk: the register follows it, and a register that cannot be
    // written never costs the saved workbook.
    registerSaved(saved, registry::registeredPath(fileName));
    return SaveOutcome::Saved;
}

std::optional<TForm1::SaveOutcome> TForm1::acceptPackageNumber(int& number, int ownNumber, bool show)
{
    reference::PackageNumbers& numbers = packageNumbers();
    for (;; show = true) {
        if (show) {
            const std::optional<int> answer = askPackageNumber(number);
            if (!answer)
                return SaveOutcome::Cancelled;
            number = *answer;
        }
        if (number == ownNumber)
            return std::nullopt;
        switch (numbers.check(number)) {
        case reference::NumberCheck::Free:
            return std::nullopt;
        case reference::NumberCheck::Failed:
            m_prompts.showError(numbers.errorString());
            return SaveOutcome::CheckFailed;
        case reference::NumberCheck::TakenByAnotherCopy:
            m_prompts.inform(kMsgNumeroEnOtraCopia.arg(number));
            number = unregisteredPackageNumber(numbers.next());
            break;
        }
    }
}

std::optional<int> TForm1::askPackageNumber(int proposed)
{
    return m_prompts.askPackageNumber(
        std::clamp(proposed, reference::PackageNumbers::kFirst, reference::PackageNumbers::kLast));
}

bool TForm1::remarksMayGoBelowTheForm()
{
    const QString question = request::remarksBelowFormQuestion(Solicitud->TablaDatos());
    return question.isEmpty() || m_prompts.askYesNoDefaultNo(question);
}

void TForm1::Salvar1Click()
{
    saveRequest();
}

bool TForm1::GuardarDatos(const request::Request& request, const QString& fileName,
                          const std::function<bool(const QByteArray&)>& beforeCommit)
{
    const reference::Result<> written =
        workbook::saveRequest(request, workbook::formatSaveDate(m_environment.today()), fileName,
                              workbook::protectionPassword(), beforeCommit);
    if (written.kind() == reference::FailureKind::Stopped)
        return false;
    // The file on disk is untouched; the request stays on screen for another try.
    if (!written.ok())
        throw std::runtime_error(QStringLiteral("No se pudo guardar la solicitud en %1.\n%2")
                                     .arg(fileName, written.message())
                                     .toStdString());
    return true;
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
    const ShownNotice notice(waitNotice());
    const workbook::RequestReading reading = workbook::readRequest(fileName, workbook::protectionPassword());
    if (reading.refusal) {
        printing::showRefusal(m_prompts, *reading.refusal);
        return false;
    }
    m_lastFile = fileName;
    m_openedFile = registry::registeredPath(fileName);
    // "Salvar" proposes the workbook's own number again (nothing when its cell holds none).
    m_openedNumber = reading.request.packageNumber;
    // A file of the older layout holds a remark line where the processor's name goes: the name is
    // left for the clerk to type, and the save asks for it.
    setRequest(reading.request);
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
    for (const request::TDatos& datos : shown.persons) {
        if (Solicitud->full()) {
            m_prompts.inform(kMsgMasDeTreinta);
            break;
        }
        if (Pertenece(datos, false) == -1)
            Solicitud->append(datos);
    }
    Agregar1->setEnabled(!Solicitud->full());
}
