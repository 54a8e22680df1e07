#include "desk/registerkeeper.h"

#include "desk/questions.h"
#include "reference/identifiertypes.h"
#include "reference/packagenumbers.h"
#include "register/folderimport.h"
#include "register/requestregister.h"
#include "request/request.h"
#include "workbook/requestcodec.h"

#include <utility>

namespace desk
{

namespace
{

// How far back a person already sent is worth a question.
constexpr int kSentWithinDays = 365;
// How long a search waits before trying again the saves a held register refused.
constexpr qint64 kPendingRetryPauseMs = 30000;

} // namespace

RegisterKeeper::RegisterKeeper(Questions& questions, Clock clock, QString folder, bool keeps, int waitMs)
    : m_questions(questions), m_clock(std::move(clock)), m_folder(std::move(folder)), m_keeps(keeps),
      m_waitMs(waitMs), m_pending(m_folder)
{
    useServer(std::nullopt);
}

void RegisterKeeper::useServer(std::optional<registry::ServerSettings> server)
{
    if (m_register)
        m_register->close();
    m_server = std::move(server);
    m_register = m_server ? registry::makePostgresRegister(*m_server) : registry::makeSqliteRegister();
    if (m_waitMs > 0)
        m_register->setBusyTimeout(m_waitMs);
    // Told once each time a write finds the register deleted or replaced and opens it again.
    m_register->setReplacedHandler([this](const QString& message) { m_questions.inform(message); });
    m_tried = false;
    m_awaiting = nullptr;
    m_pendingRefused.invalidate();
}

RegisterKeeper::~RegisterKeeper() = default;

void RegisterKeeper::useRegister(std::unique_ptr<registry::RequestRegister> reg)
{
    m_register = std::move(reg);
    m_register->setReplacedHandler([this](const QString& message) { m_questions.inform(message); });
    m_tried = false;
}

void RegisterKeeper::changed()
{
    if (m_changed)
        m_changed();
}

void RegisterKeeper::open()
{
    if (m_awaiting) {
        const std::function<void()> settle = std::exchange(m_awaiting, nullptr);
        settle();
        return;
    }
    if (m_tried) {
        // A server out of reach is tried again at a use after a pause, without a word more, so
        // that each key typed does not wait out the connect timeout.
        if (m_serverTried.hasExpired(kPendingRetryPauseMs))
            retryServer();
        return;
    }
    m_tried = true;
    m_serverTried.start();
    if (!m_folder.isEmpty() && m_keeps) {
        const reference::Result<registry::OpenedRegister> opened = m_register->open(m_folder);
        if (!opened.ok() && m_server)
            tellUnreachable(opened.message());
        else if (!opened.ok())
            m_questions.showError(QStringLiteral("No se pudo abrir el registro de solicitudes %1.\n%2")
                                      .arg(m_register->path(), opened.message()));
        else if (!opened.value.setAside.isEmpty())
            m_questions.inform(opened.value.setAsideMessage());
    }
    recordPending();
}

void RegisterKeeper::retryServer()
{
    if (m_server && m_keeps && !m_register->isOpen()) {
        m_serverTried.start();
        static_cast<void>(m_register->open(m_folder));
    }
}

void RegisterKeeper::tellUnreachable(const QString& why)
{
    m_questions.showError(QStringLiteral("No se puede llegar al registro de la oficina (%1).\n%2")
                              .arg(m_register->path(), why));
}

void RegisterKeeper::unreachable(const QString& why)
{
    m_awaiting = nullptr;
    m_tried = true;
    m_serverTried.start();
    tellUnreachable(why);
}

bool RegisterKeeper::recordPending()
{
    return m_pending.recordInto(*m_register);
}

void RegisterKeeper::catchUp()
{
    if (!m_tried)
        return;
    // A register that cannot be opened at its path is tried again at the next write.
    static_cast<void>(m_register->followPath());
    if (m_pendingRefused.isValid() && !m_pendingRefused.hasExpired(kPendingRetryPauseMs))
        return;
    if (recordPending())
        m_pendingRefused.invalidate();
    else
        m_pendingRefused.start();
}

void RegisterKeeper::recordSaved(const request::Request& saved, const QString& file)
{
    if (!m_keeps)
        return;
    // A save on the office's server got its number from the server a moment ago: the server is
    // back, and the register out of reach until now is tried again at once.
    if (m_tried && !m_awaiting)
        retryServer();
    open();
    // A register deleted or replaced: the one at its path now (the record says when it cannot be).
    static_cast<void>(m_register->followPath());
    const std::optional<registry::FileStamp> stamp = registry::fileStamp(file);
    QString error;
    if (!m_register->isOpen())
        error = QStringLiteral("El registro no está abierto.");
    else if (!stamp)
        error = QStringLiteral("El archivo no se encuentra.");
    else
        error = m_register->record(saved, file, m_clock.now(), *stamp).message();
    if (!error.isEmpty()) {
        m_questions.showError(
            QStringLiteral("La solicitud se guardó en %1, pero no se pudo anotar en el registro de "
                           "solicitudes.\n%2\nSe anotará en cuanto el registro se pueda escribir (al guardar "
                           "otra solicitud, al buscar o al iniciar el programa otra vez), o con "
                           "«Registro» → «Incorporar carpeta…».")
                .arg(file, error));
        m_pending.add(file);
        return;
    }
    // The register can be written again: the saves it could not record before go in now.
    if (recordPending())
        m_pendingRefused.invalidate();
    changed();
}

void RegisterKeeper::recordOpened(const QString& file, const workbook::RequestReading& reading)
{
    open();
    if (!m_register->isOpen())
        return;
    const std::optional<registry::FileStamp> stamp = registry::fileStamp(file);
    if (!stamp)
        return;
    const auto known = m_register->stampOf(file);
    if (known.ok() && known.value && *known.value == *stamp)
        return; // registered as it is
    const registry::RequestRegister::Entry entry = registry::entryOfWorkbook(file, reading, *stamp);
    const reference::Result<> recorded =
        m_register->record(entry.request, entry.file, entry.savedAt, entry.stamp);
    if (!recorded.ok()) {
        m_questions.showError(
            QStringLiteral("La solicitud de %1 no se pudo anotar en el registro de solicitudes.\n%2")
                .arg(file, recorded.message()));
        return;
    }
    changed();
}

std::optional<registry::EarlierSending> RegisterKeeper::earlierSending(const request::TDatos& datos,
                                                                       const QString& previousIdentifier,
                                                                       const QString& exceptFile)
{
    open();
    if (!m_register->isOpen() || datos.TipoIdentif == reference::kNumeroFactura ||
        datos.Identificador == previousIdentifier)
        return std::nullopt;
    const QDateTime since = m_clock.today().startOfDay().addDays(-kSentWithinDays);
    const auto sent = m_register->personSentBefore(datos.Identificador, since, exceptFile);
    if (!sent.ok())
        return std::nullopt; // a register that cannot answer forbids nothing
    return sent.value;
}

bool RegisterKeeper::personMaySendAgain(const request::TDatos& datos, const QString& previousIdentifier,
                                        registry::SendingCommand command, const QString& exceptFile)
{
    const std::optional<registry::EarlierSending> sent =
        earlierSending(datos, previousIdentifier, exceptFile);
    return !sent || m_questions.askYesNoDefaultNo(registry::earlierSendingQuestion(*sent, command));
}

bool RegisterKeeper::packageNumberMayRepeat(int number, const QString& file)
{
    open();
    if (!m_register->isOpen())
        return true;
    const auto used = m_register->packageUsed(m_clock.year(), number, file);
    if (!used.ok() || !used.value)
        return true;
    return m_questions.askYesNoDefaultNo(registry::packageUseQuestion(*used.value));
}

int RegisterKeeper::unregisteredPackageNumber(int next)
{
    open();
    if (!m_register->isOpen())
        return next;
    const auto held = m_register->packageNumbersOfYear(m_clock.year());
    if (!held.ok())
        return next; // a register that cannot answer moves nothing
    return reference::firstFreePackageNumber(next, held.value);
}

} // namespace desk
