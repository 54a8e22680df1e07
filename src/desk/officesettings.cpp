/*
 * Moves the office connection settings between the settings file, a validity check and the forms
 * that use them. Reading trims the text and replaces an unusable port or encryption with a
 * default, whereas the check changes nothing and returns a message for the first problem it meets.
 * The host steers both: a leading slash makes it a socket folder, which has no encryption modes.
 * From the same settings come the register's connection values, the key for the password and the
 * administrator's psql script. No state is kept between calls.
 */
#include "desk/officesettings.h"

#include "reference/settings.h"
#include "register/postgresregister.h"

#include <QDir>

#include <algorithm>

namespace desk
{

namespace
{

const QString kKeyModo = QStringLiteral("Modo");
const QString kKeyServidor = QStringLiteral("Servidor");
const QString kKeyPuerto = QStringLiteral("Puerto");
const QString kKeyBase = QStringLiteral("BaseDatos");
const QString kKeyUsuario = QStringLiteral("Usuario");
const QString kKeyCifrado = QStringLiteral("Cifrado");
const QString kKeyCertificado = QStringLiteral("CertificadoAutoridad");
const QString kModoOficina = QStringLiteral("oficina");
const QString kModoEquipo = QStringLiteral("equipo");

// Tests the Unicode control category, so a line break or a tab anywhere in the text counts, not
// only at its ends.
bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

bool isSocketFolder(const QString& host)
{
    return host.startsWith(u'/');
}

QStringList sslModesFor(const QString& host)
{
    // With an empty list, contains() is false for every mode, the empty one included, so code that
    // checks a socket folder's mode has to admit the empty mode separately.
    if (isSocketFolder(host))
        return {};
    return {QStringLiteral("verify-full"), QStringLiteral("verify-ca"), QStringLiteral("require"),
            QStringLiteral("disable")};
}

QString defaultSslMode(const QString& host)
{
    return isSocketFolder(host) ? QString() : QStringLiteral("verify-full");
}

OfficeSettings readOfficeSettings(const reference::IniDocument& document)
{
    OfficeSettings settings;
    // Only "oficina", in any letter case, turns sharing on; a missing key or another word leaves
    // this computer's own register in use.
    settings.shared = document.readString(kOfficeSection, kKeyModo, kModoEquipo)
                          .trimmed()
                          .compare(kModoOficina, Qt::CaseInsensitive) == 0;
    // Read before the encryption, because both the default mode and the list of accepted modes
    // depend on the host.
    settings.host = document.readString(kOfficeSection, kKeyServidor, QString()).trimmed();
    const int port = document.readInteger(kOfficeSection, kKeyPuerto, settings.port);
    // A port out of range keeps the struct's default: 70000 in the file gives 5432.
    if (port > 0 && port <= 65535)
        settings.port = port;
    settings.database = document.readString(kOfficeSection, kKeyBase, settings.database).trimmed();
    settings.user = document.readString(kOfficeSection, kKeyUsuario, QString()).trimmed();
    settings.sslMode =
        document.readString(kOfficeSection, kKeyCifrado, defaultSslMode(settings.host)).trimmed();
    // A mode not offered for this host gives way to the default: "prefer" for a named host becomes
    // "verify-full", and "require" beside "/run/postgresql" becomes empty. The comparison is
    // case-sensitive, so "Require" is replaced too.
    if (!sslModesFor(settings.host).contains(settings.sslMode))
        settings.sslMode = defaultSslMode(settings.host);
    settings.caFile = document.readString(kOfficeSection, kKeyCertificado, QString()).trimmed();
    return settings;
}

bool writeOfficeSettings(reference::IniFile& ini, const OfficeSettings& settings)
{
    // The server's values are written even when the mode is "equipo", so going back to that mode
    // does not blank them in the file.
    return reference::writeSettingsLocked(ini, kOfficeSection,
                                          {{kKeyModo, settings.shared ? kModoOficina : kModoEquipo},
                                           {kKeyServidor, settings.host},
                                           {kKeyPuerto, QString::number(settings.port)},
                                           {kKeyBase, settings.database},
                                           {kKeyUsuario, settings.user},
                                           {kKeyCifrado, settings.sslMode},
                                           {kKeyCertificado, settings.caFile}});
}

QString officeSettingsProblem(const OfficeSettings& settings)
{
    // The remaining fields are not checked here, so a half-filled server form does not stand in
    // the way of using this computer alone.
    if (!settings.shared)
        return {};
    const QList<std::pair<QString, QString>> fields{
        {QStringLiteral("Servidor"), settings.host},
        {QStringLiteral("Base de datos"), settings.database},
        {QStringLiteral("Usuario"), settings.user},
        {QStringLiteral("Certificado de la autoridad"), settings.caFile}};
    for (const auto& [label, value] : fields) {
        // The certificate is the one field that may be blank; it still goes through the next
        // check, so a value of spaces alone is refused there.
        if (value.trimmed().isEmpty() && label != QStringLiteral("Certificado de la autoridad"))
            return QStringLiteral("Falta «%1».").arg(label);
        // Outer spaces are refused because reading trims these fields: a value saved with them
        // would come back different.
        if (hasControlCharacter(value) || value.trimmed() != value)
            return QStringLiteral(
                       "«%1» no puede llevar saltos de línea, tabuladores ni espacios al principio o al "
                       "final.")
                .arg(label);
    }
    if (settings.port <= 0 || settings.port > 65535)
        return QStringLiteral("«Puerto» debe ser un número entre 1 y 65535.");
    if (isSocketFolder(settings.host) && !QDir(settings.host).isAbsolute())
        return QStringLiteral("«Servidor» no es una carpeta válida.");
    // The second condition lets a socket folder through with its empty mode, which the empty list
    // cannot contain; a socket folder with "require" is still refused.
    if (!sslModesFor(settings.host).contains(settings.sslMode) &&
        !(isSocketFolder(settings.host) && settings.sslMode.isEmpty()))
        return QStringLiteral("«Cifrado» no es válido para este servidor.");
    return {};
}

registry::ServerSettings serverSettingsOf(const OfficeSettings& settings, const QString& password)
{
    registry::ServerSettings server;
    server.host = settings.host;
    server.port = settings.port;
    server.database = settings.database;
    server.user = settings.user;
    server.password = password;
    server.sslMode = settings.sslMode;
    server.caFile = settings.caFile;
    return server;
}

QString passwordKey(const OfficeSettings& settings)
{
    // User "ana" on host "db" with the default port and database gives "ana@db:5432/ostrevia".
    // Changing one of the four parts makes another key, so a password kept under the old one is
    // not found.
    return QStringLiteral("%1@%2:%3/%4")
        .arg(settings.user, settings.host)
        .arg(settings.port)
        .arg(settings.database);
}

QString quotedIdentifier(const QString& name)
{
    QString quoted = name;
    // Doubling keeps an inner quote from ending the identifier early: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString adminScript(const OfficeSettings& settings, const QString& schemaFolder)
{
    const QString role = quotedIdentifier(settings.user);
    const QString database = quotedIdentifier(settings.database);
    QStringList lines;
    // The order matters. ON_ERROR_STOP comes first so that psql halts at a failed statement
    // instead of running the rest. The role and the database must exist before the grants that
    // name them, and \connect must precede the extension and the schema grants, which apply to the
    // current database only. Template template0 accepts an encoding that differs from template1's.
    lines << QStringLiteral("-- Registro de solicitudes compartido por la oficina.")
          << QStringLiteral("-- Ejecútelo con psql como administrador del servidor, por ejemplo:")
          << QStringLiteral("--   sudo -u postgres psql -f oficina.sql")
          << QStringLiteral("\\set ON_ERROR_STOP on") << QString()
          << QStringLiteral("-- El usuario de los empleados: solo lee y escribe las tablas del registro.")
          << QStringLiteral("CREATE ROLE %1 LOGIN;").arg(role)
          << QStringLiteral("-- Su contraseña no va en este guion: psql la pide.")
          << QStringLiteral("\\password %1").arg(role) << QString()
          << QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0;").arg(database)
          << QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC;").arg(database)
          << QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2;").arg(database, role) << QString()
          << QStringLiteral("\\connect %1").arg(database)
          << QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm;")
          << QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC;")
          << QStringLiteral("GRANT USAGE ON SCHEMA public TO %1;").arg(role) << QString()
          << QStringLiteral("-- Las tablas del registro, con los archivos que instala el programa.");
    // The files run in the order the register lists its steps, after \connect, so their tables
    // land in the new database.
    for (const registry::PostgresSchemaStep& step : registry::postgresSchemaSteps())
        lines << QStringLiteral("\\i %1").arg(QDir(schemaFolder).filePath(step.file));
    // GRANT ... ON ALL TABLES reaches only tables that already exist, so it follows the schema
    // files. ALTER DEFAULT PRIVILEGES covers tables and sequences that the role running the script
    // creates later in this schema.
    lines << QString()
          << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1;")
                 .arg(role)
          << QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1;").arg(role)
          << QStringLiteral(
                 "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES "
                 "TO %1;")
                 .arg(role)
          << QStringLiteral(
                 "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO "
                 "%1;")
                 .arg(role);
    return lines.join(u'\n') + u'\n';
}

} // namespace desk
