// The main window and the register of saved requests: the menu "Registro", every request saved or
// opened recorded, and the two warnings (a person already sent, a package number already used).
#include "mainwindow.h"

#include "app/widgets/filteredlineedit.h"
#include "app/widgets/firstpaint.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/stringgrid.h"
#include "prompts.h"
#include "reference/atomicfile.h"
#include "reference/filelock.h"
#include "reference/identifiertypes.h"
#include "reference/packagenumbers.h"
#include "reference/wholefile.h"
#include "register/folderimport.h"
#include "register/requestregister.h"
#include "registercommands.h"
#include "registerimport.h"
#include "registerpackageswindow.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QFile>
#include <QMenuBar>

namespace
{

// How far back a person already sent is worth a question.
constexpr int kSentWithinDays = 365;
// How long a copy waits for another that is updating the list of files to register.
constexpr int kPendingLockWaitMs = 5000;
// How long a search waits before trying again the saves a held register refused.
constexpr qint64 kPendingRetryPauseMs = 30000;

QStringList pendingLines(const QString& path)
{
    const reference::ReadOutcome read = reference::readWholeFile(path);
    if (!read.ok)
        return {};
    QStringList lines = QString::fromUtf8(read.bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeDuplicates();
    return lines;
}

bool writePendingLines(const QString& path, const QStringList& lines)
{
    if (lines.isEmpty())
        return QFile::remove(path) || !QFile::exists(path);
    return reference::writeFileAtomically(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8())
        .ok;
}

} // namespace

const QString TForm1::kPendingRegisterFileName = QStringLiteral("Registro.pendiente");

QString TForm1::pendingRegisterPath() const
{
    return m_settingsDir + kPendingRegisterFileName;
}

void TForm1::createRegisterMenu()
{
    // "R&egistro": its letter is no other entry's nor a button's.
    Registro1 = menuBar()->addMenu(QStringLiteral("R&egistro"));
    Registro1->setObjectName(QStringLiteral("Registro1"));
    BuscarPersona1 = Registro1->addAction(QStringLiteral("&Buscar persona…"));
    BuscarPersona1->setObjectName(QStringLiteral("BuscarPersona1"));
    BuscarPersona1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    BuscarPersona1->setShortcutContext(Qt::WindowShortcut);
    PaquetesAnio1 = Registro1->addAction(QStringLiteral("&Paquetes del año…"));
    PaquetesAnio1->setObjectName(QStringLiteral("PaquetesAnio1"));
    IncorporarCarpeta1 = Registro1->addAction(QStringLiteral("&Incorporar carpeta…"));
    IncorporarCarpeta1->setObjectName(QStringLiteral("IncorporarCarpeta1"));
}

void TForm1::setUpRegister()
{
    m_register = registry::makeSqliteRegister();
    if (m_environment.registerWaitMs > 0)
        m_register->setBusyTimeout(m_environment.registerWaitMs);
    // Told once each time a write finds the register deleted or replaced and opens it again.
    m_register->setReplacedHandler([this](const QString& message) { m_prompts.inform(message); });
    const auto open = [this](const QString& file) {
        bool opened = false;
        guarded([&] {
            if (mayReplaceRequest())
                opened = openRequestFile(file);
        });
        keepDraft();
        return opened;
    };
    m_registerCommands = new RegisterCommands(*m_register, m_prompts, open, this);
    m_registerCommands->setBeforeReading([this] { guarded([this] { catchUpRegister(); }); });
    m_registerCommands->setToday(m_environment.today);
    // A request opened from "Buscar persona": the person found is the row selected, and in view.
    connect(m_registerCommands, &RegisterCommands::personOpened, this, [this](const request::TDatos& found) {
        if (const int row = registry::rowOfPerson(Solicitud->TablaDatos(), found); row >= 0) {
            StringGrid1->selectRow(row);
            StringGrid1->showRow(row);
        }
    });
    // Each command opens the register first, when the window has not done so yet.
    connect(BuscarPersona1, &QAction::triggered, this, [this] {
        openRegister();
        m_registerCommands->searchPerson();
    });
    connect(PaquetesAnio1, &QAction::triggered, this, [this] {
        openRegister();
        m_registerCommands->packagesOfYear();
    });
    connect(IncorporarCarpeta1, &QAction::triggered, this, [this] {
        openRegister();
        m_registerCommands->importFolder();
    });
    // The first picture of the window needs nothing of the register.
    toolkit::afterFirstPaint(this, [this] { guarded([this] { openRegister(); }); });
}

void TForm1::openRegister()
{
    if (m_registerTried || !m_register)
        return;
    m_registerTried = true;
    if (!m_settingsDir.isEmpty() && m_environment.keepsRegister) {
        const registry::OpenOutcome opened = m_register->open(m_settingsDir);
        if (!opened.setAside.isEmpty())
            m_prompts.inform(opened.setAsideMessage());
        else if (!opened.ok)
            m_prompts.showError(QStringLiteral("No se pudo abrir el registro de solicitudes %1.\n%2")
                                    .arg(opened.path, opened.error));
    }
    registerPendingFiles();
}

void TForm1::catchUpRegister()
{
    if (!m_register || !m_registerTried)
        return;
    m_register->followPath();
    // Searching is typing: a register still held by another program is tried again only after a
    // pause, so that each key does not wait out its busy timeout.
    if (m_pendingRefused.isValid() && !m_pendingRefused.hasExpired(kPendingRetryPauseMs))
        return;
    if (registerPendingFiles())
        m_pendingRefused.invalidate();
    else
        m_pendingRefused.start();
}

void TForm1::registerFailed(const QString& fileName, const QString& reason)
{
    m_prompts.showError(
        QStringLiteral("La solicitud se guardó en %1, pero no se pudo anotar en el registro de "
                       "solicitudes.\n%2\nSe anotará en cuanto el registro se pueda escribir (al guardar "
                       "otra solicitud, al buscar o al iniciar el programa otra vez), o con "
                       "\"Registro\" → \"Incorporar carpeta…\".")
            .arg(fileName, reason));
    if (m_settingsDir.isEmpty())
        return;
    reference::FileLock lock(pendingRegisterPath() + QStringLiteral(".lock"));
    if (!lock.tryLock(kPendingLockWaitMs))
        return;
    QStringList lines = pendingLines(pendingRegisterPath());
    if (!lines.contains(fileName)) {
        lines << fileName;
        writePendingLines(pendingRegisterPath(), lines);
    }
}

bool TForm1::registerPendingFiles()
{
    if (m_settingsDir.isEmpty() || !m_register->isOpen() || !QFile::exists(pendingRegisterPath()))
        return true;
    reference::FileLock lock(pendingRegisterPath() + QStringLiteral(".lock"));
    if (!lock.tryLock(kPendingLockWaitMs))
        return false;
    QStringList left;
    bool blocked = false;
    for (const QString& file : pendingLines(pendingRegisterPath())) {
        // A register that refused one file waits out its busy timeout for each of the others too:
        // they stay for the next try.
        if (blocked) {
            left << file;
            continue;
        }
        const std::optional<registry::FileStamp> stamp = registry::fileStamp(file);
        if (!stamp)
            continue; // gone: nothing to register
        const workbook::RequestReading reading = workbook::readRequest(file, workbook::protectionPassword());
        if (reading.refusal)
            continue; // no longer a request
        const registry::RequestRegister::Entry entry = registry::entryOfWorkbook(file, reading, *stamp);
        if (!m_register->record(entry.request, entry.file, entry.savedAt, entry.stamp).isEmpty()) {
            left << file;
            blocked = true;
        }
    }
    writePendingLines(pendingRegisterPath(), left);
    return !blocked;
}

void TForm1::registerSaved(const request::Request& saved, const QString& fileName)
{
    if (!m_environment.keepsRegister)
        return;
    openRegister();
    m_register->followPath(); // a register deleted or replaced: the one at its path now
    const std::optional<registry::FileStamp> stamp = registry::fileStamp(fileName);
    QString error;
    if (!m_register->isOpen())
        error = QStringLiteral("El registro no está abierto.");
    else if (!stamp)
        error = QStringLiteral("El archivo no se encuentra.");
    else
        error = m_register->record(saved, fileName, QDateTime(m_environment.today(), QTime::currentTime()),
                                   *stamp);
    if (!error.isEmpty()) {
        registerFailed(fileName, error);
        return;
    }
    // The register can be written again: the saves it could not record before go in now.
    if (registerPendingFiles())
        m_pendingRefused.invalidate();
    m_registerCommands->registerChanged();
}

void TForm1::registerWorkbook(const QString& fileName, const workbook::RequestReading& reading)
{
    openRegister();
    if (!m_register->isOpen())
        return;
    const std::optional<registry::FileStamp> stamp = registry::fileStamp(fileName);
    if (!stamp)
        return;
    const auto known = m_register->stampOf(fileName);
    if (known.ok() && known.value && *known.value == *stamp)
        return; // registered as it is
    const registry::RequestRegister::Entry entry = registry::entryOfWorkbook(fileName, reading, *stamp);
    const QString error = m_register->record(entry.request, entry.file, entry.savedAt, entry.stamp);
    if (!error.isEmpty()) {
        m_prompts.showError(
            QStringLiteral("La solicitud de %1 no se pudo anotar en el registro de solicitudes.\n%2")
                .arg(fileName, error));
        return;
    }
    m_registerCommands->registerChanged();
}

std::optional<registry::EarlierSending> TForm1::earlierSending(const request::TDatos& datos,
                                                               const QString& previousIdentifier)
{
    openRegister();
    if (!m_register || !m_register->isOpen() || datos.TipoIdentif == reference::kNumeroFactura ||
        datos.Identificador == previousIdentifier)
        return std::nullopt;
    const QDateTime since = m_environment.today().startOfDay().addDays(-kSentWithinDays);
    const auto sent = m_register->personSentBefore(datos.Identificador, since, m_openedFile);
    if (!sent.ok())
        return std::nullopt; // a register that cannot answer forbids nothing
    return sent.value;
}

bool TForm1::personMaySendAgain(const request::TDatos& datos, const QString& previousIdentifier,
                                registry::SendingCommand command)
{
    const std::optional<registry::EarlierSending> sent = earlierSending(datos, previousIdentifier);
    return !sent || m_prompts.askYesNoDefaultNo(registry::earlierSendingQuestion(*sent, command));
}

bool TForm1::packageNumberMayRepeat(int number, const QString& fileName)
{
    openRegister();
    if (!m_register || !m_register->isOpen())
        return true;
    const auto used = m_register->packageUsed(m_environment.today().year(), number, fileName);
    if (!used.ok() || !used.value)
        return true;
    return m_prompts.askYesNoDefaultNo(registry::packageUseQuestion(*used.value));
}

int TForm1::unregisteredPackageNumber(int next)
{
    openRegister();
    if (!m_register || !m_register->isOpen())
        return next;
    const auto held = m_register->packageNumbersOfYear(m_environment.today().year());
    if (!held.ok())
        return next; // a register that cannot answer moves nothing
    return reference::firstFreePackageNumber(next, held.value);
}
