// Where the register is kept: the section [Oficina] of the settings file, what its fields may hold,
// and the administrator's script run on a real server.
#include "desk/officesettings.h"

#include "reference/inifile.h"
#include "register/requestregister.h"
#include "support/postgresserver.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using desk::OfficeSettings;

// Seeds a file with two sections, writes the settings through IniFile and checks the result twice:
// as settings read back, and as raw bytes, so that damage to the clerk's other lines shows too.
TEST(OfficeSettingsTest, SectionWrittenBesideTheOthersAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FileInitostrevia.ini"));
    {
        // The inner block ends the QFile's life, which flushes and closes it before IniFile reads
        // the same path. Without QIODevice::Text the \r\n pairs land exactly as written, which the
        // byte checks below rely on.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("; notas\r\n[Instalacion]\r\nOrden_paquete=7\r\n[Carpetas]\r\nUltima=/x\r\n");
    }
    reference::IniFile ini(path);
    OfficeSettings settings;
    settings.shared = true;
    settings.host = QStringLiteral("servidor.oficina.example");
    // Differs from 5432, the port read when the key is missing, so a port lost in writing cannot
    // pass the comparison.
    settings.port = 5433;
    settings.database = QStringLiteral("registro");
    // An apostrophe and double quotes must come back unchanged from the ini value.
    settings.user = QStringLiteral("O'Neill \"ana\"");
    settings.sslMode = QStringLiteral("verify-ca");
    settings.caFile = QStringLiteral("/etc/ssl/oficina.crt");
    ASSERT_TRUE(desk::writeOfficeSettings(ini, settings)) << ini.errorString().toStdString();

    const auto read = ini.read();
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(desk::readOfficeSettings(read.value.document), settings);
    // Every other line stays, and the new section goes after [Instalacion].
    const QByteArray bytes = read.value.document.bytes();
    // Only the two ends of the file are pinned; the order and spelling of the keys inside
    // [Oficina] are left open.
    EXPECT_TRUE(bytes.startsWith("; notas\r\n[Instalacion]\r\nOrden_paquete=7\r\n[Oficina]\r\n"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.endsWith("[Carpetas]\r\nUltima=/x\r\n")) << bytes.toStdString();

    // Back to this computer alone: the server's fields are kept for a later return.
    settings.shared = false;
    ASSERT_TRUE(desk::writeOfficeSettings(ini, settings));
    // Read from the file again, since `read` still holds the document from before the second
    // write.
    const OfficeSettings local = desk::readOfficeSettings(ini.read().value.document);
    EXPECT_FALSE(local.shared);
    EXPECT_EQ(local.host, settings.host);
}

// The documents are parsed straight from memory, so no file is involved. A wrong value does not
// make the reading fail; it gives way to a default.
TEST(OfficeSettingsTest, MissingOrWrongKeysReadAsDefaults)
{
    const OfficeSettings none = desk::readOfficeSettings(reference::IniDocument(QByteArray()));
    EXPECT_FALSE(none.shared);
    EXPECT_EQ(none.port, 5432);
    // Puerto=99999 is above 65535 and becomes 5432 instead of being cut to the limit, while
    // Modo=OFICINA in capitals still counts as shared.
    const OfficeSettings odd = desk::readOfficeSettings(reference::IniDocument(
        "[Oficina]\r\nModo=OFICINA\r\nServidor=/run/postgresql\r\nPuerto=99999\r\nCifrado=prefer\r\n"));
    EXPECT_TRUE(odd.shared);
    EXPECT_EQ(odd.port, 5432);
    // A socket folder uses no TLS; a host gets the safest encryption.
    EXPECT_EQ(odd.sslMode, QString());
    // With libpq's "allow" a connection may go unencrypted, so for a host name the value is
    // replaced by verify-full. Modo is missing here, yet the encryption is still worked out from
    // Servidor.
    const OfficeSettings host =
        desk::readOfficeSettings(reference::IniDocument("[Oficina]\r\nServidor=db\r\nCifrado=allow\r\n"));
    EXPECT_EQ(host.sslMode, QStringLiteral("verify-full"));
}

TEST(OfficeSettingsTest, FieldProblems)
{
    OfficeSettings good;
    good.shared = true;
    good.host = QStringLiteral("db.example");
    good.database = QStringLiteral("registro");
    good.user = QStringLiteral("empleado");
    good.sslMode = QStringLiteral("verify-full");
    // The starting point must have no problem of its own, or the cases below would not show which
    // change caused the message.
    EXPECT_EQ(desk::officeSettingsProblem(good), QString());

    struct Case {
        const char* what;
        std::function<void(OfficeSettings&)> change;
        QString problem; // empty: none
    };
    // A user of two blanks is reported as missing, not as having spaces at its ends, so the check
    // for a missing field wins over the one for spacing.
    const std::vector<Case> cases = {
        {"no host", [](OfficeSettings& s) { s.host.clear(); }, QStringLiteral("Falta «Servidor».")},
        {"no database", [](OfficeSettings& s) { s.database.clear(); },
         QStringLiteral("Falta «Base de datos».")},
        {"no user", [](OfficeSettings& s) { s.user = QStringLiteral("  "); },
         QStringLiteral("Falta «Usuario».")},
        {"line break in the user", [](OfficeSettings& s) { s.user = QStringLiteral("a\nb"); },
         QStringLiteral(
             "«Usuario» no puede llevar saltos de línea, tabuladores ni espacios al principio o al final.")},
        {"port 0", [](OfficeSettings& s) { s.port = 0; },
         QStringLiteral("«Puerto» debe ser un número entre 1 y 65535.")},
        {"prefer falls back to plain text", [](OfficeSettings& s) { s.sslMode = QStringLiteral("prefer"); },
         QStringLiteral("«Cifrado» no es válido para este servidor.")},
        {"a socket folder takes no encryption",
         [](OfficeSettings& s) {
             // The encryption has to go together with the host: `good` carries verify-full, which
             // the next case shows is refused for a socket folder.
             s.host = QStringLiteral("/run/postgresql");
             s.sslMode.clear();
         },
         QString()},
        {"a socket folder with verify-full",
         [](OfficeSettings& s) { s.host = QStringLiteral("/run/postgresql"); },
         QStringLiteral("«Cifrado» no es válido para este servidor.")},
        {"this computer alone needs nothing",
         [](OfficeSettings& s) {
             // The first case reports the same empty host; with `shared` off it is no longer a
             // problem.
             s.shared = false;
             s.host.clear();
         },
         QString()},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one change from leaking into the next.
        OfficeSettings s = good;
        c.change(s);
        EXPECT_EQ(desk::officeSettingsProblem(s), c.problem) << c.what;
    }
}

// The server's settings carry the encryption chosen to the client library, and the register's
// path never the password.
TEST(OfficeSettingsTest, ServerSettingsCarryTheEncryption)
{
    OfficeSettings s;
    s.host = QStringLiteral("db.example");
    s.user = QStringLiteral("empleado");
    s.sslMode = QStringLiteral("verify-full");
    s.caFile = QStringLiteral("/etc/ssl/ca.pem");
    const registry::ServerSettings server = desk::serverSettingsOf(s, QStringLiteral("clave"));
    // The whole string is compared, so a new option or another order breaks this test. The
    // five-second timeout is not among the fields set above; it is added on the way to the client
    // library.
    EXPECT_EQ(registry::serverConnectOptions(server),
              QStringLiteral("connect_timeout=5;sslmode=verify-full;sslrootcert=/etc/ssl/ca.pem"));
    EXPECT_FALSE(registry::makePostgresRegister(server)->path().contains(QStringLiteral("clave")));
}

// Runs the administrator's script as psql would, as the server's superuser: psql's \connect
// changes the database, \password is the administrator's to answer (the test sets the password
// itself), and \i runs a schema file: the register opened by the administrator makes the same.
QString runAdminScript(const QString& script)
{
    // The caller must have started the server already.
    pgtest::PostgresServer& server = pgtest::server();
    // Statements before the first \connect run in "postgres", because the register's own database
    // may not exist yet.
    QString database = QStringLiteral("postgres");
    QString statement;
    for (const QString& line : script.split(u'\n')) {
        if (line.startsWith(QStringLiteral("--")) || line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QStringLiteral("\\connect "))) {
            // Skips the 9 characters of "\connect ". From "Registro ""ofi"" ñ" the outer quotes
            // are then cut and each doubled quote becomes one, giving Registro "ofi" ñ.
            QString name = line.mid(9);
            EXPECT_TRUE(name.startsWith(u'"') && name.endsWith(u'"')) << line.toStdString();
            database = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        } else if (line.startsWith(QStringLiteral("\\i "))) {
            // The file named after \i is not read. Each such line opens the register in the
            // current database, so a repeated one must accept tables that are already there.
            const auto opened =
                registry::makePostgresRegister(server.settings(database, pgtest::PostgresServer::kSuperuser))
                    ->open(QString());
            if (!opened.ok())
                return opened.message();
        } else if (line.startsWith(u'\\')) {
            // Must stay after the \connect and \i branches, since it swallows every other line
            // starting with a backslash.
            continue; // \set, \password
        } else {
            statement += line + u'\n';
            // Only a semicolon at the very end of a line closes a statement. One in the middle, as
            // in the role name used below, does not split it, but a script line inside a function
            // body must not end in one.
            if (line.endsWith(u';')) {
                if (QString error = server.execute(database, statement); !error.isEmpty())
                    return error;
                statement.clear();
            }
        }
    }
    // Shows that the script did change to the quoted database; otherwise its later statements
    // would have run in "postgres" unnoticed.
    EXPECT_EQ(database, QStringLiteral("Registro \"ofi\" ñ"));
    return {};
}

TEST(OfficeSettingsTest, AdministratorScriptMakesARegisterTheEverydayRoleCanUseAndNoMore)
{
    OfficeSettings s;
    s.shared = true;
    s.host = pgtest::server().socketFolder();
    s.database = QStringLiteral("Registro \"ofi\" ñ");
    // As a quoted identifier only the double quote is doubled, so o"brien becomes "o""brien and
    // the apostrophe, the semicolons and the SQL words remain part of the name.
    s.user = QStringLiteral("o\"brien'; DROP ROLE x; --");
    const QString script = desk::adminScript(s, desk::kInstalledSchemaFolder);
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE ROLE \"o\"\"brien'; DROP ROLE x; --\" LOGIN;")))
        << script.toStdString();
    EXPECT_TRUE(
        script.contains(QStringLiteral("\\i /usr/share/ostrevia-quendar/postgresql/004-registro.sql")));
    // The search is case-sensitive, so a \password line in the script does not match; what is
    // ruled out is a PASSWORD clause.
    EXPECT_FALSE(script.contains(QStringLiteral("PASSWORD")));

    // Building the script above needed no running server, but running it does. start() returns the
    // error text, empty on success.
    ASSERT_EQ(pgtest::server().start(), QString());
    ASSERT_EQ(runAdminScript(script), QString());

    // The everyday role opens the register the administrator made, and records in it.
    registry::ServerSettings server = pgtest::server().settings(s.database, s.user);
    const auto reg = registry::makePostgresRegister(server);
    // This role can open the register only because the tables exist already: the refused CREATE
    // TABLE below shows it could not make them.
    const auto opened = reg->open(QString());
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    request::Request r;
    r.packageNumber = 3;
    r.packageYear = 2026;
    // The test puts no workbook at this path, so recording must not depend on the file being
    // there.
    const auto recorded =
        reg->record(r, QStringLiteral("/tmp/a.xls"), QDateTime(QDate(2026, 5, 1), QTime(10, 0)), {1, 2});
    ASSERT_TRUE(recorded.ok()) << recorded.message().toStdString();
    EXPECT_EQ(reg->requestCount().value, 1);

    // ... but cannot change the tables, nor make new ones.
    const QString connection = QStringLiteral("prueba-empleado");
    {
        // A plain connection under the same role sends SQL that the register itself would not
        // offer. The block destroys `db` and `q` before removeDatabase, which Qt requires to drop
        // a connection no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setDatabaseName(server.database);
        db.setUserName(server.user);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        // exec() returns false for any error, so these three checks mean something only because
        // open() was asserted first.
        EXPECT_FALSE(q.exec(QStringLiteral("CREATE TABLE otra (x integer)")));
        EXPECT_FALSE(q.exec(QStringLiteral("DROP TABLE solicitudes")));
        EXPECT_FALSE(q.exec(QStringLiteral("ALTER TABLE solicitudes ADD COLUMN x integer")));
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace
