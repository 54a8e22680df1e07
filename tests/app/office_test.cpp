// "Registro" → "Oficina compartida…" as the clerk drives it, by keyboard alone, against a real
// PostgreSQL server started by the tests: the connection tested (right, wrong password, a server that
// never answers), the choice kept in [Oficina] with the password in the keychain only, the
// register's windows then on the server, and a server out of reach at start.
#include "app/dialogs/officedialog.h"
#include "app/registerwindows/registerpackageswindow.h"
#include "clerksteps.h"
#include "reference/inifile.h"
#include "register/requestregister.h"
#include "support/postgresserver.h"
#include "windowcontrols.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using clerksteps::press;

namespace
{

const QString kUser = QStringLiteral("empleado_oficina");
const QString kPassword = QStringLiteral("Cl4ve-de-la-oficina");

// A field reached by its label's Alt letter, emptied and typed into.
void retype(Qt::Key letter, const QString& text)
{
    press(letter, Qt::AltModifier);
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Shows `dialog` as the window asks for it and runs `keys` once it has the keyboard; a dialog the
// keys left open is closed (and *stillOpen says so).
std::optional<desk::OfficeChoice> drive(OfficeDialog& dialog, const desk::OfficeSettings& current,
                                        const QString& password, const std::function<void()>& keys,
                                        bool* stillOpen)
{
    *stillOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.activateWindow();
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; })) {
            ADD_FAILURE() << "the dialog did not become active";
            dialog.close();
            return;
        }
        keys();
        (void)QTest::qWaitFor([&] { return !dialog.isVisible(); }, 400);
        *stillOpen = dialog.isVisible();
        if (*stillOpen)
            dialog.close();
    });
    return dialog.ask(current, password);
}

// "Probar conexión" by its Alt letter; the outcome once shown (within `limitMs`).
QString probe(OfficeDialog& dialog, int limitMs = 10000)
{
    QSignalSpy finished(&dialog, &OfficeDialog::probeFinished);
    press(Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(finished.wait(limitMs)) << "no outcome within the timeout";
    return dialog.outcome();
}

// "Oficina compartida" chosen by its Alt letter (the choice is made once the button has shown
// itself pressed).
void chooseOffice(OfficeDialog& dialog)
{
    press(Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.answer().settings.shared; }, 1000));
}

// A server on 127.0.0.1 that takes connections and never says a word.
class SilentServer
{
  public:
    SilentServer() : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's own type
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        if (m_socket >= 0 && ::bind(m_socket, generic, size) == 0 && ::listen(m_socket, 8) == 0 &&
            ::getsockname(m_socket, generic, &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return m_port; }

  private:
    int m_socket;
    int m_port = 0;
};

const QString kNoReservation = QStringLiteral("No se puede reservar el número de paquete: ");
const QString kStillOnScreen =
    QStringLiteral(". La solicitud sigue en pantalla.\n¿Desea intentarlo de nuevo?");

class OfficeTest : public WindowFixture
{
  protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        QString why;
        database = pgtest::server().freshDatabase(&why);
        ASSERT_FALSE(database.isEmpty()) << why.toStdString();
        ASSERT_EQ(pgtest::server().requirePassword(kUser, kPassword), QString());
        // The administrator made the register; the clerks' role reads and writes it.
        const auto admin = registry::makePostgresRegister(pgtest::server().settings(database));
        ASSERT_TRUE(admin->open(QString()).ok());
        request::Request r;
        r.organisation = QStringLiteral("ARCHIVO CENTRAL");
        r.packageNumber = 4;
        r.packageYear = today.year();
        colleagueFile = QStringLiteral("/srv/oficina/Paquete 4.xls");
        ASSERT_TRUE(admin->record(r, colleagueFile, QDateTime(today, QTime(9, 0)), {10, 20}).ok());
        for (const QString& grant :
             {QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1"),
              QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1")})
            ASSERT_EQ(pgtest::server().execute(database, grant.arg(kUser)), QString());
        keepsRegister = true;
        createWindow();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void openOfficeDialog()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
        press(Qt::Key_E, Qt::AltModifier); // "Registro"
        ASSERT_TRUE(QTest::qWaitFor([this] { return ui.Registro1->isVisible(); }, 2000));
        QTest::keyClick(ui.Registro1, Qt::Key_O); // "Oficina compartida…"
    }

    QStringList packagesShown()
    {
        window->show();
        window->activateWindow();
        (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
        press(Qt::Key_E, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([this] { return ui.Registro1->isVisible(); }, 2000));
        QTest::keyClick(ui.Registro1, Qt::Key_P); // "Paquetes del año…"
        PackagesWindow* packages = windowOf<PackagesWindow>(*window);
        if (!packages)
            return {QStringLiteral("no window")};
        const PackagesControls controls(*packages);
        QStringList files;
        for (int row = 0; row < controls.table->model()->rowCount(); ++row)
            files << controls.table->model()->index(row, 5).data().toString();
        packages->close();
        return files;
    }

    QByteArray settingsBytes() const
    {
        QFile file(path(reference::kSettingsFileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The settings of this PC name the office's server at `host` (the test server's socket folder
    // when empty) with `password` in the keychain; then the program starts.
    desk::OfficeSettings startOnOffice(const QString& password, const QString& host = QString(), int port = 0)
    {
        window.reset();
        desk::OfficeSettings settings;
        settings.shared = true;
        settings.host = host.isEmpty() ? pgtest::server().socketFolder() : host;
        settings.port = port == 0 ? pgtest::PostgresServer::kPort : port;
        settings.database = database;
        settings.user = kUser;
        settings.sslMode =
            desk::defaultSslMode(settings.host).isEmpty() ? QString() : QStringLiteral("disable");
        reference::IniFile ini(path(reference::kSettingsFileName));
        EXPECT_TRUE(desk::writeOfficeSettings(ini, settings));
        passwords->kept.insert(desk::passwordKey(settings), password);
        createWindow();
        window->show();
        window->activateWindow();
        return settings;
    }

    // The office's next number of the year set to `next`.
    void officeNumbersFrom(int next)
    {
        ASSERT_EQ(
            pgtest::server().execute(
                database, QStringLiteral("INSERT INTO paquete_contador (anio, siguiente) VALUES (%1, %2) "
                                         "ON CONFLICT (anio) DO UPDATE SET siguiente = %2")
                              .arg(today.year())
                              .arg(next)),
            QString());
    }

    // The numbers reserved on the server, in order, joined by commas.
    QString reservedNumbers() const
    {
        const QString connection = QStringLiteral("oficina-reservas");
        QStringList numbers;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(pgtest::server().socketFolder());
            db.setPort(pgtest::PostgresServer::kPort);
            db.setDatabaseName(database);
            db.setUserName(pgtest::PostgresServer::kSuperuser);
            QSqlQuery q(db);
            if (!db.open() || !q.exec(QStringLiteral("SELECT numero FROM paquete_reserva ORDER BY numero")))
                numbers << QStringLiteral("ERROR");
            while (q.next())
                numbers << q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(connection);
        return numbers.join(u',');
    }

    // The organisation chosen by its first letter, the two names typed and one person added.
    void enterRequest(const QString& identifier)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ui.ComboBox3->setFocus();
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        key(Qt::Key_D);
        QTest::keyClicks(ui.LabeledEdit6, QStringLiteral("Marta"));
        QTest::keyClicks(ui.LabeledEdit7, QStringLiteral("Luis"));
        addPerson({.folio = "1", .identificador = identifier});
    }

    // Ctrl+S refused by the server: the question to try again answered by `retries` ("Sí" each,
    // then "No"); what the clerk was asked, each the refusal that keeps the request on screen.
    QStringList saveRefused(int retries = 0)
    {
        prompts.questions.clear();
        for (int i = 0; i < retries; ++i)
            prompts.yesNo.push_back(true);
        prompts.yesNo.push_back(false);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ui.ComboBox3->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
        key(Qt::Key_S, Qt::ControlModifier);
        for (const QString& question : std::as_const(prompts.questions)) {
            EXPECT_TRUE(question.startsWith(kNoReservation)) << question.toStdString();
            EXPECT_TRUE(question.endsWith(kStillOnScreen)) << question.toStdString();
        }
        return prompts.questions;
    }

    // Ctrl+S once the server answers again: saved as `file` under the office's next number, 9,
    // reserved and registered beside the colleague's request, the form emptied, nothing told.
    void expectSavedUnderNine(const QString& file)
    {
        saveAs(file);
        EXPECT_EQ(prompts.proposedNumbers, QList<int>{9});
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(personCount(), 0);
        EXPECT_EQ(reservedNumbers(), QStringLiteral("9"));
        EXPECT_EQ(prompts.errors, QStringList());
        EXPECT_EQ(packagesShown(), (QStringList{colleagueFile, registry::registeredPath(file)}));
    }

    // Ctrl+S with the number proposed accepted and `file` typed in the save dialog.
    void saveAs(const QString& file)
    {
        prompts.packageAnswers.push_back(0);
        prompts.saveNames.push_back(file);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ui.ComboBox3->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
        key(Qt::Key_S, Qt::ControlModifier);
    }

    // What a refused "Salvar" must leave: no workbook, no number used on the server, the person
    // still on screen and in the draft.
    void expectNothingSaved(const QString& identifier)
    {
        EXPECT_TRUE(QDir(path(QStringLiteral("Solicitudes")))
                        .entryList({QStringLiteral("*.xls")}, QDir::Files)
                        .isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Solicitudes/%1").arg(today.year()))) &&
                     !QDir(path(QStringLiteral("Solicitudes/%1").arg(today.year()))).isEmpty());
        EXPECT_EQ(reservedNumbers(), QString());
        EXPECT_EQ(personCount(), 1);
        EXPECT_EQ(cell(request::kIdentificadorColumn, 0), identifier);
        QFile draft(path(QStringLiteral("FileInitostrevia.borrador")));
        EXPECT_TRUE(draft.open(QIODevice::ReadOnly) && draft.readAll().contains(identifier.toUtf8()));
    }

    QString database;
    QString colleagueFile;
};

TEST_F(OfficeTest, ChosenByKeyboardTestedAndKeptWithThePasswordInTheKeychainOnly)
{
    const QString socket = pgtest::server().socketFolder();
    QString wrong;
    QString right;
    QStringList unnamed;
    QString script;
    bool shown = false;
    bool stillOpen = false;
    prompts.officeDialog = [&](OfficeDialog& dialog, const desk::OfficeSettings& current,
                               const QString& password) {
        return drive(
            dialog, current, password,
            [&] {
                // Every control the keyboard reaches is named for a screen reader, every label
                // has its buddy.
                for (QWidget* control : dialog.findChildren<QWidget*>()) {
                    // (A spin box's own line edit goes by the spin box's name.)
                    if (control->focusPolicy() != Qt::NoFocus && control->accessibleName().isEmpty() &&
                        !qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
                        unnamed << control->objectName();
                }
                for (QLabel* label : dialog.findChildren<QLabel*>()) {
                    if (label->objectName() != QStringLiteral("Resultado") && !label->buddy())
                        unnamed << label->text();
                }
                EXPECT_TRUE(QApplication::focusWidget()->objectName() == QStringLiteral("EsteEquipo"));
                press(Qt::Key_O, Qt::AltModifier); // "Oficina compartida"
                chooseOffice(dialog);
                retype(Qt::Key_S, socket);
                retype(Qt::Key_P, QString::number(pgtest::PostgresServer::kPort));
                retype(Qt::Key_B, database);
                retype(Qt::Key_U, kUser);
                retype(Qt::Key_T, QStringLiteral("no-es-esta"));
                wrong = probe(dialog);
                retype(Qt::Key_T, kPassword);
                press(Qt::Key_M, Qt::AltModifier); // "Mostrar"
                shown = QTest::qWaitFor([&] {
                    return dialog.findChild<QLineEdit*>(QStringLiteral("Contrasena"))->echoMode() ==
                           QLineEdit::Normal;
                });
                right = probe(dialog);
                press(Qt::Key_Q, Qt::AltModifier); // "SQL para el administrador"
                (void)QTest::qWaitFor(
                    [&] { return dialog.scriptWindow() && dialog.scriptWindow()->isVisible(); });
                if (QDialog* scriptWindow = dialog.scriptWindow()) {
                    script = scriptWindow->findChild<QPlainTextEdit*>()->toPlainText();
                    scriptWindow->close();
                }
                dialog.activateWindow();
                (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; });
                press(Qt::Key_A, Qt::AltModifier); // "Aceptar"
            },
            &stillOpen);
    };
    openOfficeDialog();
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(unnamed, QStringList());
    EXPECT_TRUE(wrong.startsWith(QStringLiteral("No se pudo conectar:"))) << wrong.toStdString();
    EXPECT_TRUE(wrong.contains(QStringLiteral("password"))) << wrong.toStdString();
    EXPECT_FALSE(wrong.contains(QStringLiteral("no-es-esta")));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(right.startsWith(QStringLiteral("Conexión correcta con PostgreSQL 15")))
        << right.toStdString();
    EXPECT_TRUE(right.endsWith(QStringLiteral("el registro está preparado."))) << right.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE ROLE \"%1\" LOGIN;").arg(kUser)))
        << script.toStdString();
    EXPECT_FALSE(script.contains(kPassword));

    // The settings file holds the choice and never the password; the keychain holds that.
    const QByteArray bytes = settingsBytes();
    EXPECT_TRUE(bytes.contains("[Oficina]\r\nModo=oficina\r\nServidor=" + socket.toUtf8()))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("Usuario=" + kUser.toUtf8()));
    EXPECT_FALSE(bytes.contains(kPassword.toUtf8()));
    EXPECT_EQ(passwords->kept.values(), QStringList{kPassword});
    EXPECT_EQ(prompts.errors, QStringList());

    // The register's windows now show the office's register.
    EXPECT_EQ(packagesShown(), QStringList{colleagueFile});

    // The package numbers are the office's too: "Salvar" proposes the server's next number of the
    // year, not this PC's settings.
    ASSERT_EQ(pgtest::server().execute(
                  database, QStringLiteral("INSERT INTO paquete_contador (anio, siguiente) VALUES (%1, 9)")
                                .arg(today.year())),
              QString());
    EXPECT_EQ(proposedNumber(*window), 9);

    // The next start finds the server again, the password read from the keychain.
    createWindow();
    EXPECT_EQ(packagesShown(), QStringList{colleagueFile});
    EXPECT_EQ(prompts.passwordQuestions, QStringList());
    EXPECT_EQ(prompts.errors, QStringList());
    EXPECT_EQ(proposedNumber(*window), 9);
}

// A server that never answers: the outcome within the connect timeout, and the dialog takes keys
// meanwhile. Cancelar keeps nothing.
TEST_F(OfficeTest, AServerThatNeverAnswersIsToldWithinTheTimeoutAndTheDialogStaysAlive)
{
    const SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    QString outcome;
    bool probing = false;
    QString typedMeanwhile;
    qint64 tookMs = 0;
    bool stillOpen = false;
    prompts.officeDialog = [&](OfficeDialog& dialog, const desk::OfficeSettings& current,
                               const QString& password) {
        return drive(
            dialog, current, password,
            [&] {
                chooseOffice(dialog);
                retype(Qt::Key_S, QStringLiteral("127.0.0.1"));
                retype(Qt::Key_P, QString::number(silent.port()));
                retype(Qt::Key_U, kUser);
                QElapsedTimer clock;
                clock.start();
                press(Qt::Key_R, Qt::AltModifier);
                // A button pressed by its letter shows itself pressed for a moment first.
                probing = QTest::qWaitFor([&] { return dialog.probing(); }, 1000);
                retype(Qt::Key_B, QStringLiteral("otra"));
                typedMeanwhile = dialog.answer().settings.database;
                EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.probing(); }, 9000));
                tookMs = clock.elapsed();
                outcome = dialog.outcome();
                press(Qt::Key_C, Qt::AltModifier); // "Cancelar"
            },
            &stillOpen);
    };
    openOfficeDialog();
    EXPECT_FALSE(stillOpen);
    EXPECT_TRUE(probing);
    EXPECT_EQ(typedMeanwhile, QStringLiteral("otra"));
    EXPECT_LT(tookMs, 9000);
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("No se pudo conectar:"))) << outcome.toStdString();
    EXPECT_FALSE(settingsBytes().contains("[Oficina]"));
    EXPECT_TRUE(passwords->kept.isEmpty());
}

TEST_F(OfficeTest, AServerOutOfReachAtStartIsToldOnceWithItsReasonAndNeverThePassword)
{
    window.reset();
    const QString nowhere = path(QStringLiteral("sin-servidor"));
    ASSERT_TRUE(QDir().mkpath(nowhere));
    desk::OfficeSettings settings;
    settings.shared = true;
    settings.host = nowhere;
    settings.database = database;
    settings.user = kUser;
    reference::IniFile ini(path(reference::kSettingsFileName));
    ASSERT_TRUE(desk::writeOfficeSettings(ini, settings));
    passwords->kept.insert(desk::passwordKey(settings), kPassword);
    createWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !prompts.errors.isEmpty(); }, 8000));
    ASSERT_EQ(prompts.errors.size(), 1);
    const QString told = prompts.errors.first();
    EXPECT_TRUE(
        told.startsWith(QStringLiteral("No se puede llegar al registro de la oficina (postgresql://%1@%2:")
                            .arg(kUser, nowhere)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("no se pudo hablar con el servidor"))) << told.toStdString();
    // The client library's own words are Spanish too, whatever the locale the tests run under.
    EXPECT_TRUE(told.contains(QStringLiteral("falló la conexión al servidor"))) << told.toStdString();
    EXPECT_FALSE(told.contains(kPassword));
    // The register's commands say it is not open; the reason is not told again.
    EXPECT_EQ(packagesShown(), QStringList{QStringLiteral("no window")});
    for (const QString& error : prompts.errors.mid(1))
        EXPECT_FALSE(error.contains(QStringLiteral("No se puede llegar"))) << error.toStdString();
}

TEST_F(OfficeTest, WithoutAKeychainThePasswordIsAskedAtStart)
{
    window.reset();
    desk::OfficeSettings settings;
    settings.shared = true;
    settings.host = pgtest::server().socketFolder();
    settings.port = pgtest::PostgresServer::kPort;
    settings.database = database;
    settings.user = kUser;
    reference::IniFile ini(path(reference::kSettingsFileName));
    ASSERT_TRUE(desk::writeOfficeSettings(ini, settings));
    passwords->available = false;
    prompts.passwords.push_back(kPassword);
    createWindow();
    window->show();
    ASSERT_EQ(prompts.passwordQuestions.size(), 1);
    EXPECT_TRUE(
        prompts.passwordQuestions.first().startsWith(QStringLiteral("El llavero del sistema no responde")));
    EXPECT_TRUE(prompts.passwordQuestions.first().contains(kUser));
    EXPECT_EQ(packagesShown(), QStringList{colleagueFile});
    EXPECT_EQ(prompts.errors, QStringList());
    EXPECT_FALSE(settingsBytes().contains(kPassword.toUtf8()));
}

// "Copiar el registro de este equipo a la oficina…": this computer's package under a number a
// colleague used too goes in beside the colleague's, and the clerk is told what was copied.
TEST_F(OfficeTest, ThisComputersRegisterCopiedToTheOfficeKeepsAColleaguesSameNumber)
{
    window.reset();
    const QString mine = QStringLiteral("/pc1/Paquete 4.xls");
    {
        const auto local = registry::makeSqliteRegister();
        ASSERT_TRUE(local->open(dir.path() + QLatin1Char('/')).ok());
        request::Request r;
        r.organisation = QStringLiteral("ARCHIVO CENTRAL");
        r.packageNumber = 4;
        r.packageYear = today.year();
        ASSERT_TRUE(local->record(r, mine, QDateTime(today.addDays(-1), QTime(12, 0)), {1, 2}).ok());
        r.packageNumber = 30;
        r.packageYear = today.year() - 1;
        ASSERT_TRUE(local
                        ->record(r, QStringLiteral("/pc1/Paquete 30.xls"),
                                 QDateTime(today.addYears(-1), QTime(12, 0)), {3, 4})
                        .ok());
    }
    // This PC had handed out this year's packages up to 11.
    ASSERT_TRUE(reference::IniFile(path(reference::kSettingsFileName))
                    .writeString(reference::kSection, reference::kKeyOrden, QStringLiteral("12")));
    desk::OfficeSettings settings;
    settings.shared = true;
    settings.host = pgtest::server().socketFolder();
    settings.port = pgtest::PostgresServer::kPort;
    settings.database = database;
    settings.user = kUser;
    reference::IniFile ini(path(reference::kSettingsFileName));
    ASSERT_TRUE(desk::writeOfficeSettings(ini, settings));
    passwords->kept.insert(desk::passwordKey(settings), kPassword);
    createWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    press(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui.Registro1->isVisible(); }, 2000));
    QTest::keyClick(ui.Registro1, Qt::Key_C); // "Copiar el registro de este equipo a la oficina…"
    EXPECT_EQ(prompts.errors, QStringList());
    EXPECT_EQ(prompts.informed,
              QStringList{QStringLiteral(
                  "Se copiaron 2 solicitudes al registro de la oficina; 0 ya estaban en él.")});
    EXPECT_EQ(packagesShown(), (QStringList{mine, colleagueFile}));

    // The office's numbering goes on above every number copied and above this PC's own next number.
    EXPECT_EQ(proposedNumber(*window), 12);
    EXPECT_EQ(pgtest::server().execute(
                  database, QStringLiteral("DO $$ BEGIN IF (SELECT siguiente FROM paquete_contador WHERE "
                                           "anio = %1) IS DISTINCT FROM 31 THEN RAISE EXCEPTION "
                                           "'contador de %1 sin subir'; END IF; END $$")
                                .arg(today.year() - 1)),
              QString());
}

// An open "Paquetes del año" follows a colleague's save within a second, and catches up with what
// was saved while its connection was cut.
TEST_F(OfficeTest, PackagesOfTheYearFollowAColleaguesSaves)
{
    window.reset();
    desk::OfficeSettings settings;
    settings.shared = true;
    settings.host = pgtest::server().socketFolder();
    settings.port = pgtest::PostgresServer::kPort;
    settings.database = database;
    settings.user = kUser;
    reference::IniFile ini(path(reference::kSettingsFileName));
    ASSERT_TRUE(desk::writeOfficeSettings(ini, settings));
    passwords->kept.insert(desk::passwordKey(settings), kPassword);
    createWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    press(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui.Registro1->isVisible(); }, 2000));
    QTest::keyClick(ui.Registro1, Qt::Key_P);
    PackagesWindow* packages = windowOf<PackagesWindow>(*window);
    ASSERT_NE(packages, nullptr);
    const PackagesControls controls(*packages);
    const auto rows = [&] { return controls.table->model()->rowCount(); };
    ASSERT_EQ(rows(), 1);

    const auto colleague = registry::makePostgresRegister(pgtest::server().settings(database));
    ASSERT_TRUE(colleague->open(QString()).ok());
    const auto save = [&](int number) {
        request::Request r;
        r.organisation = QStringLiteral("ARCHIVO CENTRAL");
        r.packageNumber = number;
        r.packageYear = today.year();
        return colleague
            ->record(r, QStringLiteral("/srv/oficina/Paquete %1.xls").arg(number),
                     QDateTime(today, QTime(10, number)), {1, number})
            .ok();
    };
    // Its watch is listening once the window has connected.
    QTest::qWait(300);
    ASSERT_TRUE(save(5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == 2; }, 1000)) << "not followed within a second";

    // The window's connections cut (a server restart, a network drop); meanwhile a save.
    ASSERT_EQ(pgtest::server().execute(database, QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                                                "pg_stat_activity WHERE usename = '%1'")
                                                     .arg(kUser)),
              QString());
    ASSERT_TRUE(save(6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == 3; }, 5000)) << "not caught up after the reconnection";
}

// A wrong password in the keychain: the window opens and says once why the office's register is
// out of reach, never with the password; "Salvar" is refused with a retry, nothing written and no
// number used, the request kept; the password put right in "Oficina compartida…" by keys, the next
// "Salvar" gets the office's number.
TEST_F(OfficeTest, AWrongPasswordIsToldAtStartRefusesSalvarAndOncePutRightSalvarWorks)
{
    const QString wrong = QStringLiteral("no-es-esta");
    officeNumbersFrom(9);
    startOnOffice(wrong);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !prompts.errors.isEmpty(); }, 8000));
    EXPECT_EQ(prompts.errors.size(), 1);
    const QString told = prompts.errors.join(u'\n');
    EXPECT_TRUE(told.startsWith(QStringLiteral("No se puede llegar al registro de la oficina")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("password authentication failed"))) << told.toStdString();
    EXPECT_FALSE(told.contains(wrong));
    prompts.errors.clear();

    const QString identifier = QStringLiteral("X1234567");
    enterRequest(identifier);
    const QStringList asked = saveRefused(1);
    ASSERT_EQ(asked.size(), 2) << asked.join(u'|').toStdString();
    for (const QString& question : asked) {
        EXPECT_TRUE(question.contains(QStringLiteral("password authentication failed")))
            << question.toStdString();
        EXPECT_FALSE(question.contains(wrong));
    }
    EXPECT_EQ(prompts.proposedNumbers, QList<int>());
    expectNothingSaved(identifier);

    // The right password typed in the dialog.
    bool stillOpen = false;
    prompts.officeDialog = [&](OfficeDialog& dialog, const desk::OfficeSettings& current,
                               const QString& password) {
        EXPECT_EQ(password, wrong);
        return drive(
            dialog, current, password,
            [&] {
                retype(Qt::Key_T, kPassword);
                press(Qt::Key_A, Qt::AltModifier); // "Aceptar"
            },
            &stillOpen);
    };
    openOfficeDialog();
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(passwords->kept.values(), QStringList{kPassword});
    expectSavedUnderNine(path(QStringLiteral("Paquete nueve.xls")));
}

// The server's socket gone (a host nothing listens on): told at start; "Salvar" refused, and
// refused again at the retry while the server is still away; once the server is back the next
// "Salvar" gets the office's number and is noted in the office's register.
TEST_F(OfficeTest, AServerAwayRefusesSalvarUntilItIsBack)
{
    const QString away = path(QStringLiteral("socket"));
    ASSERT_TRUE(QDir().mkpath(away));
    officeNumbersFrom(9);
    startOnOffice(kPassword, away);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !prompts.errors.isEmpty(); }, 8000));
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(
        prompts.errors.first().startsWith(QStringLiteral("No se puede llegar al registro de la oficina")));
    prompts.errors.clear();

    const QString identifier = QStringLiteral("Y7654321");
    enterRequest(identifier);
    const QStringList asked = saveRefused(1);
    ASSERT_EQ(asked.size(), 2) << asked.join(u'|').toStdString();
    expectNothingSaved(identifier);
    EXPECT_EQ(prompts.errors, QStringList());

    // The server back where the settings look for it.
    const QString socket = QStringLiteral("/.s.PGSQL.%1").arg(pgtest::PostgresServer::kPort);
    ASSERT_TRUE(QFile::link(pgtest::server().socketFolder() + socket, away + socket));
    expectSavedUnderNine(path(QStringLiteral("Paquete nueve.xls")));
}

// A server that never answers at start: the window takes keys while it is reached, says so on its
// status line, and tells once, within the connect timeout, that it cannot be reached; a command of
// the register given meanwhile waits for that answer instead of connecting a second time.
TEST_F(OfficeTest, AServerThatNeverAnswersAtStartLeavesTheWindowTakingKeys)
{
    const SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    QElapsedTimer clock;
    clock.start();
    startOnOffice(kPassword, QStringLiteral("127.0.0.1"), silent.port());
    const QString connecting = QStringLiteral("Conectando con el registro de la oficina…");
    ASSERT_TRUE(QTest::qWaitFor(
        [this, &connecting] { return window->statusBar()->currentMessage() == connecting; }, 2000));
    // Keys typed a moment later, from the event loop, reach the form while the server is reached.
    bool typed = false;
    QTimer::singleShot(300, window.get(), [&] {
        QTest::keyClicks(ui.LabeledEdit6, QStringLiteral("Marta"));
        typed = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return typed; }, 2000));
    EXPECT_EQ(ui.LabeledEdit6->text(), QStringLiteral("Marta"));
    EXPECT_EQ(prompts.errors, QStringList());
    EXPECT_EQ(window->statusBar()->currentMessage(), connecting);

    // "Paquetes del año" now waits for the answer: no window, the reason told once.
    EXPECT_EQ(packagesShown(), QStringList{QStringLiteral("no window")});
    EXPECT_LT(clock.elapsed(), 9000);
    ASSERT_FALSE(prompts.errors.isEmpty());
    EXPECT_TRUE(
        prompts.errors.first().startsWith(QStringLiteral("No se puede llegar al registro de la oficina")))
        << prompts.errors.first().toStdString();
    EXPECT_FALSE(prompts.errors.join(u'\n').contains(kPassword));
    EXPECT_EQ(window->statusBar()->currentMessage(), QString());
    // The answer that arrives afterwards from the thread tells nothing more.
    QTest::qWait(200);
    EXPECT_EQ(prompts.errors.filter(QStringLiteral("No se puede llegar")).size(), 1)
        << prompts.errors.join(u'|').toStdString();
}

} // namespace
