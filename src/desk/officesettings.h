// Where the register of saved requests is kept: on this computer (the SQLite file beside the
// settings) or on the office's PostgreSQL server. Everything but the password is kept in the
// settings file's section [Oficina]; the password only in a PasswordStore.
#pragma once

#include "reference/inifile.h"
#include "register/requestregister.h"

#include <QString>
#include <QStringList>

namespace desk
{

inline const QString kOfficeSection = QStringLiteral("Oficina");

struct OfficeSettings {
    bool shared = false; // "Oficina compartida"; false: "Este equipo solo"
    QString host;        // a host name, an address, or the folder of the server's socket
    int port = 5432;
    QString database = QStringLiteral("ostrevia");
    QString user;
    QString sslMode; // the client library's sslmode; empty for a socket folder, which uses none
    QString caFile;  // the authority's certificate; empty: the client library's own
    bool operator==(const OfficeSettings&) const = default;
};

// What the clerk chose in "Oficina compartida…": the settings and the password.
struct OfficeChoice {
    OfficeSettings settings;
    QString password;
};

// Whether `host` names the folder of a local socket (an absolute path) rather than a host.
bool isSocketFolder(const QString& host);
// The encryptions offered for `host`, the safest first: none for a socket folder (the client
// library uses no TLS there); for a host, verify-full, verify-ca, require and disable. "prefer"
// and "allow" are not offered: they fall back to an unencrypted connection without a word.
QStringList sslModesFor(const QString& host);
// "verify-full" for a host; empty for a socket folder.
QString defaultSslMode(const QString& host);

// The section [Oficina] of `document`; the defaults for what is missing or unreadable.
OfficeSettings readOfficeSettings(const reference::IniDocument& document);
// Writes the section under the settings' lock, every other line kept; false when it cannot be
// written (ini.errorString() says why). The password is no part of it.
bool writeOfficeSettings(reference::IniFile& ini, const OfficeSettings& settings);

// What is wrong with `settings` for "Oficina compartida", in Spanish; empty when nothing is (and
// always for "Este equipo solo").
QString officeSettingsProblem(const OfficeSettings& settings);

// The server's settings for `settings` with `password` (empty: the client library's password
// file or service file serves).
registry::ServerSettings serverSettingsOf(const OfficeSettings& settings, const QString& password);

// The key under which the password of `settings` is kept: user@host:port/database.
QString passwordKey(const OfficeSettings& settings);

// `name` quoted as an SQL identifier: in double quotes, each double quote doubled.
QString quotedIdentifier(const QString& name);

// The script, for psql run by the server's administrator, that makes the role and the database of
// `settings`, the extension pg_trgm, the register's tables (the program's schema files, installed
// in `schemaFolder`) and the grants the everyday role needs to read and write them. The password
// is never in it: psql's \password asks for it.
QString adminScript(const OfficeSettings& settings, const QString& schemaFolder);
// Where the package installs the server's schema files.
inline const QString kInstalledSchemaFolder = QStringLiteral("/usr/share/ostrevia-quendar/postgresql");

} // namespace desk
