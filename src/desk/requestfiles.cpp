#include "desk/requestfiles.h"

#include "desk/questions.h"
#include "desk/registerkeeper.h"
#include "reference/packagenumbers.h"
#include "reference/requestfolders.h"
#include "register/packagesequence.h"
#include "register/requestregister.h"
#include "request/entryvalidation.h"
#include "request/remarkwarnings.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

namespace desk
{

namespace
{

const QString kMsgGuardarCambios = QStringLiteral("¿Desea guardar los cambios efectuados?");

// "description|pattern" as Qt's file dialogs take it: "description (pattern)".
QString qtFilter(const QString& filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    return filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + QLatin1Char(')');
}

} // namespace

QString openDialogFilter()
{
    return qtFilter(QStringLiteral("'Libro de Microsoft Office Excel '|*.xls"));
}

QString saveDialogFilter()
{
    return qtFilter(QStringLiteral("'Libro de Microsoft Office Excel'|*.xls"));
}

void showRefusal(Questions& questions, const workbook::RequestRefusal& refusal)
{
    // A file the system cannot read is no judgement of its content: the reason is shown as an error.
    if (refusal.reason == workbook::NotARequest::Unreadable)
        questions.showError(refusal.message);
    else
        questions.inform(refusal.message);
}

RequestFiles::RequestFiles(Questions& questions, Clock clock, RegisterKeeper& keeper, QString settingsPath,
                           QString defaultRequests)
    : m_questions(questions), m_clock(std::move(clock)), m_keeper(keeper),
      m_settingsPath(std::move(settingsPath)), m_defaultRequests(std::move(defaultRequests))
{
    if (m_defaultRequests.isEmpty())
        m_defaultRequests = QFileInfo(m_settingsPath).absoluteDir().filePath(QStringLiteral("Solicitudes"));
}

RequestFiles::~RequestFiles() = default;

reference::PackageNumbers& RequestFiles::numbers()
{
    if (!m_numbers)
        m_numbers = std::make_unique<reference::PackageNumbers>(m_settingsPath,
                                                                [clock = m_clock] { return clock.today(); });
    return *m_numbers;
}

registry::PackageSequence& RequestFiles::sequence()
{
    if (!m_sequence)
        m_sequence = registry::makeSettingsPackageSequence(numbers());
    return *m_sequence;
}

void RequestFiles::setSequence(std::unique_ptr<registry::PackageSequence> sequence)
{
    m_sequence = std::move(sequence);
}

reference::Result<> RequestFiles::raiseOfficeNumbers(const std::map<int, int>& highestNumber)
{
    std::map<int, int> next;
    for (const auto& [year, highest] : highestNumber)
        next[year] = highest + 1;
    int& thisYear = next[m_clock.year()];
    thisYear = std::max(thisYear, numbers().next());
    for (const auto& [year, number] : next) {
        if (reference::Result<> raised = sequence().raiseTo(year, number); !raised.ok())
            return raised;
    }
    return {};
}

bool RequestFiles::retryReservation(const QString& reason)
{
    QString why = reason.trimmed();
    while (why.endsWith(u'.'))
        why.chop(1);
    return m_questions.askYesNo(QStringLiteral("No se puede reservar el número de paquete: %1. La solicitud "
                                               "sigue en pantalla.\n¿Desea intentarlo de nuevo?")
                                    .arg(why));
}

std::optional<int> RequestFiles::proposedNumber(const Busy& whileBusy)
{
    registry::PackageSequence& numbering = sequence();
    for (;;) {
        reference::Result<int> next;
        // Only the office's server makes the clerk wait: the settings file answers at once.
        runBusy(numbering.shared() ? whileBusy : Busy(), [&] { next = numbering.proposed(m_clock.year()); });
        if (next.ok())
            return next.value;
        if (!numbering.shared()) {
            m_questions.showError(next.message());
            return std::nullopt;
        }
        if (!retryReservation(next.message()))
            return std::nullopt;
    }
}

reference::RequestFolders& RequestFiles::folders()
{
    if (!m_folders)
        m_folders = std::make_unique<reference::RequestFolders>(m_settingsPath, m_defaultRequests);
    return *m_folders;
}

void RequestFiles::noteFolderOf(const QString& file)
{
    folders().used(QFileInfo(file).absolutePath());
}

void RequestFiles::setLastFile(const QString& file)
{
    m_lastFile = file;
    noteFolderOf(file);
}

QString RequestFiles::startFile()
{
    const QString folder = folders().last();
    if (!m_lastFile.isEmpty() && QFileInfo(m_lastFile).absolutePath() == folder)
        return m_lastFile;
    // A folder of requests not made yet (nothing saved): the dialog's own start.
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString RequestFiles::proposedFile(const request::Request& saved, int number)
{
    // A request opened from a workbook goes back to its own file.
    if (!m_openedFile.isEmpty())
        return m_openedFile;
    const QString name = reference::packageFileName(number, saved.organisation);
    const QString yearFolder = folders().yearFolder(m_clock.year());
    const reference::Result<> made = reference::makeFolder(yearFolder);
    if (made.ok())
        return QDir(yearFolder).filePath(name);
    // The clerk is told, and saves elsewhere: the name is proposed in the folder used last.
    m_questions.showError(made.message());
    return QDir(folders().last()).filePath(name);
}

RequestFiles::SaveOutcome RequestFiles::save(const request::Request& onScreen,
                                             const QStringList& organisations, const SaveHooks& hooks)
{
    if (const QString problem = request::checkForSave(onScreen, organisations); !problem.isEmpty()) {
        m_questions.inform(problem);
        return SaveOutcome::CheckFailed;
    }
    if (const QString question = request::remarksBelowFormQuestion(onScreen.persons);
        !question.isEmpty() && !m_questions.askYesNoDefaultNo(question))
        return SaveOutcome::Cancelled;
    // The names as the request keeps them, without blanks at either end.
    request::Request saved = onScreen;
    saved.requester = request::fieldText(saved.requester);
    saved.processor = request::fieldText(saved.processor);
    if (hooks.accepted)
        hooks.accepted(saved);

    // The number is proposed only from settings that were read: never from a guess. A request
    // opened from a workbook is proposed its own number and file; any other the first number at or
    // above the settings' next one that the register does not hold for this year.
    // The office's server that cannot be reached refuses the save (the clerk may try again): never
    // a number of this PC's instead.
    registry::PackageSequence& numbering = sequence();
    const std::optional<int> next = proposedNumber(hooks.whileBusy);
    if (!next)
        return numbering.shared() ? SaveOutcome::Failed : SaveOutcome::CheckFailed;
    const int ownNumber = m_openedNumber;
    int number = ownNumber > 0 ? ownNumber : m_keeper.unregisteredPackageNumber(*next);
    // Made for this save, the same for each retry: a reservation whose outcome was lost is found by it.
    const QUuid requestId = QUuid::createUuid();
    if (const std::optional<SaveOutcome> ended =
            acceptPackageNumber(number, ownNumber, true, hooks.whileBusy))
        return *ended;
    const QString chosen = m_questions.saveFileName(saveDialogFilter(), proposedFile(saved, number));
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
        if (const std::optional<SaveOutcome> ended =
                acceptPackageNumber(number, ownNumber, false, hooks.whileBusy))
            return *ended;
        const int confirmed = number;
        const bool ownNumberKept = confirmed == ownNumber;
        // A number the register holds for this year in another file is saved again only when the
        // clerk says so. On the office's server it may be one another copy reserved and saved since
        // the check above: the sequence is asked again about the very entry found, so that such a
        // number is named as taken meanwhile (and the next one proposed) rather than asked about.
        const QString registered = registry::registeredPath(fileName);
        if (numbering.shared() && !ownNumberKept && m_keeper.reg().isOpen()) {
            const auto used = m_keeper.reg().packageUsed(m_clock.year(), confirmed, registered);
            if (used.ok() && used.value) {
                if (const std::optional<SaveOutcome> ended =
                        acceptPackageNumber(number, ownNumber, false, hooks.whileBusy))
                    return *ended;
                if (number != confirmed)
                    continue;
                if (!m_questions.askYesNoDefaultNo(registry::packageUseQuestion(*used.value)))
                    return SaveOutcome::Cancelled;
            }
        } else if (!m_keeper.packageNumberMayRepeat(confirmed, registered)) {
            return SaveOutcome::Cancelled;
        }
        // Another copy that noted the number since the check stops the write (the number is then
        // named), as does a settings file that cannot be written.
        reference::Result<> reservation;
        const auto landing = [&](const QByteArray& bytes) {
            if (hooks.beforeLanding)
                hooks.beforeLanding(fileName, confirmed, bytes);
            reservation =
                ownNumberKept
                    ? reference::Result<>()
                    : numbering.reserve({saved.packageYear, confirmed, registry::registeredPath(fileName),
                                         requestId, m_clock.now()});
            return reservation.ok();
        };
        reference::Result<> written;
        runBusy(hooks.whileBusy, [&] {
            if (!ownNumberKept)
                numbering.confirm(confirmed);
            saved.packageNumber = confirmed;
            saved.packageYear = m_clock.year();
            written = workbook::saveRequest(saved, workbook::formatSaveDate(m_clock.today()), fileName,
                                            workbook::protectionPassword(), landing);
        });
        if (written.ok())
            break;
        if (written.kind() != reference::FailureKind::Stopped) {
            // The file on disk is untouched; the request stays on screen for another try.
            m_questions.showError(QStringLiteral("No se pudo guardar la solicitud en %1.\n%2")
                                      .arg(fileName, written.message()));
            return SaveOutcome::Failed;
        }
        if (reservation.kind() == reference::FailureKind::Stopped) {
            m_questions.inform(reservation.message());
            const std::optional<int> answer =
                askPackageNumber(m_keeper.unregisteredPackageNumber(numbering.next()));
            if (!answer)
                return SaveOutcome::Cancelled;
            number = *answer;
            continue;
        }
        if (numbering.shared()) {
            // Nothing landed: the request stays on screen, and the same number is tried again.
            if (retryReservation(reservation.message()))
                continue;
            return SaveOutcome::Failed;
        }
        m_questions.showError(QStringLiteral("No se pudo guardar la solicitud en %1: no se pudo anotar el "
                                             "número del paquete en la configuración.\n%2")
                                  .arg(fileName, reservation.message()));
        return SaveOutcome::Failed;
    }

    setLastFile(fileName);
    m_openedFile.clear();
    m_openedNumber = 0;
    m_openedYear = 0;
    m_justSaved = SavedFile{fileName, saved.packageNumber, m_clock.now()};
    // The workbook is safely on disk: the register follows it, and a register that cannot be
    // written never costs the saved workbook.
    m_keeper.recordSaved(saved, registry::registeredPath(fileName));
    return SaveOutcome::Saved;
}

std::optional<RequestFiles::SaveOutcome> RequestFiles::acceptPackageNumber(int& number, int ownNumber,
                                                                           bool show, const Busy& whileBusy)
{
    registry::PackageSequence& numbering = sequence();
    for (;; show = true) {
        if (show) {
            const std::optional<int> answer = askPackageNumber(number);
            if (!answer)
                return SaveOutcome::Cancelled;
            number = *answer;
        }
        if (number == ownNumber)
            return std::nullopt;
        reference::Result<> free;
        const auto check = [&] { free = numbering.check(m_clock.year(), number); };
        const Busy serverBusy = numbering.shared() ? whileBusy : Busy();
        runBusy(serverBusy, check);
        while (!free.ok() && free.kind() != reference::FailureKind::Stopped && numbering.shared()) {
            if (!retryReservation(free.message()))
                return SaveOutcome::Failed;
            runBusy(serverBusy, check);
        }
        if (free.ok())
            return std::nullopt;
        if (free.kind() != reference::FailureKind::Stopped) {
            m_questions.showError(free.message());
            return SaveOutcome::CheckFailed;
        }
        m_questions.inform(free.message());
        number = m_keeper.unregisteredPackageNumber(numbering.next());
    }
}

std::optional<int> RequestFiles::askPackageNumber(int proposed)
{
    return m_questions.askPackageNumber(
        std::clamp(proposed, reference::PackageNumbers::kFirst, reference::PackageNumbers::kLast));
}

bool RequestFiles::mayReplace(const request::Request& onScreen, const std::function<bool()>& save)
{
    if (onScreen.persons.empty() || !changed(onScreen))
        return true;
    switch (m_questions.askYesNoCancel(kMsgGuardarCambios)) {
    case Questions::Answer::Yes:
        // A save the clerk cancels, or that fails, keeps the request on screen.
        return save();
    case Questions::Answer::No:
        return true;
    case Questions::Answer::Cancel:
        break;
    }
    return false;
}

bool RequestFiles::newRequest(const request::Request& onScreen, const std::function<bool()>& save,
                              const std::function<request::Request()>& show)
{
    if (!mayReplace(onScreen, save))
        return false;
    m_openedFile.clear();
    m_openedNumber = 0;
    m_openedYear = 0;
    m_justSaved.reset();
    m_settled = show ? show() : request::Request();
    return true;
}

QString RequestFiles::packageText() const
{
    if (m_openedNumber <= 0)
        return QString();
    return m_openedYear > 0 ? QStringLiteral("Paquete %1 de %2").arg(m_openedNumber).arg(m_openedYear)
                            : QStringLiteral("Paquete %1").arg(m_openedNumber);
}

QString RequestFiles::heading() const
{
    if (m_openedFile.isEmpty())
        return QStringLiteral("Solicitud nueva");
    const QString name = QFileInfo(m_openedFile).fileName();
    const QString package = packageText();
    return package.isEmpty() ? name : package + QStringLiteral(" – ") + name;
}

QString RequestFiles::status() const
{
    if (m_justSaved)
        return QStringLiteral("Guardada como %1, paquete %2, %3")
            .arg(QDir::toNativeSeparators(m_justSaved->file))
            .arg(m_justSaved->packageNumber)
            .arg(m_justSaved->when.toString(QStringLiteral("HH:mm")));
    if (m_openedFile.isEmpty())
        return heading();
    const QString path = QDir::toNativeSeparators(m_openedFile);
    const QString package = packageText();
    return package.isEmpty() ? path : package + QStringLiteral(" – ") + path;
}

bool RequestFiles::open(const request::Request& onScreen, const OpenHooks& hooks)
{
    if (!mayReplace(onScreen, hooks.save))
        return false;
    const QString file = m_questions.openFileName(openDialogFilter(), startFile());
    if (file.isEmpty())
        return false;
    return readAndShow(file, hooks);
}

bool RequestFiles::openFile(const QString& file, const request::Request& onScreen, const OpenHooks& hooks)
{
    return mayReplace(onScreen, hooks.save) && readAndShow(file, hooks);
}

bool RequestFiles::readAndShow(const QString& file, const OpenHooks& hooks)
{
    bool opened = false;
    runBusy(hooks.whileBusy, [&] {
        const workbook::RequestReading reading = workbook::readRequest(file, workbook::protectionPassword());
        if (reading.refusal) {
            showRefusal(m_questions, *reading.refusal);
            return;
        }
        setLastFile(file);
        m_openedFile = registry::registeredPath(file);
        // "Salvar" proposes the workbook's own number again (nothing when its cell holds none).
        m_openedNumber = reading.request.packageNumber;
        m_openedYear = reading.savedOn.isValid() ? reading.savedOn.year() : reading.request.packageYear;
        m_justSaved.reset();
        // Nothing is saved: the file on disk stays as it was, and the request on screen is its
        // content.
        m_settled = hooks.show ? hooks.show(reading.request) : reading.request;
        // A request the register does not hold (saved elsewhere, or before it existed) is added.
        m_keeper.recordOpened(file, reading);
        opened = true;
    });
    return opened;
}

} // namespace desk
