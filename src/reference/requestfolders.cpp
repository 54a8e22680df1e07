// The folder of requests and the folder used last, kept in section Carpetas of the settings file.
#include "reference/requestfolders.h"

#include "reference/atomicfile.h"
#include "reference/codepage.h"
#include "reference/inifile.h"
#include "reference/settings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace reference
{

namespace
{

// Covers the C0 control characters, DEL and the nine reserved punctuation marks; packageFileName
// swaps each match for "-", so a tab becomes a dash, not a blank.
bool forbiddenInFileName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"/\\:*?\"<>|").contains(c);
}

// The settings file is Windows-1252: a name it cannot hold would come back as another folder.
bool fitsSettings(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return fitsWindows1252(c); });
}

// Without a trailing separator and with "." and ".." resolved, so that one folder is one text.
QString cleanFolder(const QString& folder)
{
    // Empty stays empty because callers read it as "no folder set"; QDir would otherwise turn it
    // into the current directory.
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

QString packageFileName(int number, const QString& organisation)
{
    QString name;
    for (const QChar c : organisation)
        name += forbiddenInFileName(c) ? QChar(u'-') : c;
    name = name.simplified();
    const auto trimEnds = [&name] {
        while (!name.isEmpty() && (name.front() == u'.' || name.front() == u' '))
            name.remove(0, 1);
        while (!name.isEmpty() && (name.back() == u'.' || name.back() == u' '))
            name.chop(1);
    };
    // Trimming comes before the empty test, so an organisation of only dots and blanks gives the
    // plain "Paquete 12.xls".
    trimEnds();
    const QString head = QStringLiteral("Paquete %1").arg(number);
    const QString tail = QStringLiteral(".xls");
    if (name.isEmpty())
        return head + tail;
    // The 3 is the " - " separator. For number 12 the head has 10 characters and the tail 4, which
    // leaves 120 - 10 - 3 - 4 = 103 for the organisation.
    const qsizetype room = kLongestPackageFileName - head.size() - 3 - tail.size();
    if (name.size() > room) {
        name.truncate(std::max<qsizetype>(room, 0));
        // A surrogate pair is never cut in two.
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
        // The cut can expose a blank or dot that was inside the name, and trimming it may even
        // empty the name, hence the second test below.
        trimEnds();
    }
    return name.isEmpty() ? head + tail : head + QStringLiteral(" - ") + name + tail;
}

Result<> makeFolder(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
    if (!error && QFileInfo(folder).isDir())
        return {};
    // With no error reported but no directory at the path either, ENOTDIR supplies the reason.
    const int systemError = error ? error.value() : ENOTDIR;
    return failure(FailureKind::Io,
                   QStringLiteral("No se pudo crear la carpeta %1.\n%2")
                       .arg(QDir::toNativeSeparators(folder), reasonSentence(systemErrorText(systemError))),
                   systemError);
}

RequestFolders::RequestFolders(QString settingsPath, const QString& defaultRequests)
    : m_settingsPath(std::move(settingsPath)), m_defaultRequests(cleanFolder(defaultRequests))
{
}

// Loads both folders on first use; the cached members are mutable so that the const getters can
// call it.
void RequestFolders::read() const
{
    if (m_read)
        return;
    // Set before the attempt, so a failed read is not retried: both folders stay empty and the
    // getters fall back to the default.
    m_read = true;
    const IniFile ini(m_settingsPath);
    const Result<IniContent> reading = ini.read();
    if (!reading.ok())
        return;
    m_requests = cleanFolder(reading.value.document.readString(kFoldersSection, kKeySolicitudes, QString()));
    m_last = cleanFolder(reading.value.document.readString(kFoldersSection, kKeyUltima, QString()));
    m_lastRead = m_last;
}

QString RequestFolders::requests() const
{
    read();
    return m_requests.isEmpty() ? m_defaultRequests : m_requests;
}

QString RequestFolders::yearFolder(int year) const
{
    return QDir(requests()).filePath(QString::number(year));
}

Result<> RequestFolders::setRequests(const QString& folder)
{
    // Loading first keeps a later getter from replacing the folder stored below with a fresh read.
    read();
    const QString chosen = cleanFolder(folder);
    if (!fitsSettings(chosen))
        return failure(FailureKind::Other,
                       QStringLiteral("No se puede usar la carpeta %1: su nombre tiene letras que el "
                                      "archivo de configuración no admite.")
                           .arg(QDir::toNativeSeparators(chosen)));
    IniFile ini(m_settingsPath);
    if (!writeSettingLocked(ini, kFoldersSection, kKeySolicitudes, chosen))
        return failure(FailureKind::Io,
                       ini.errorString() + QStringLiteral(".\n") + reasonSentence(ini.errorReason()));
    // Reached only once the write succeeded, so a failure leaves the previous folder in force. An
    // empty choice brings back the default.
    m_requests = chosen;
    return {};
}

QString RequestFolders::last() const
{
    read();
    return m_last.isEmpty() ? requests() : m_last;
}

void RequestFolders::used(const QString& folder)
{
    read();
    // An empty folder is ignored and the earlier one kept.
    if (const QString now = cleanFolder(folder); !now.isEmpty())
        m_last = now;
}

Result<> RequestFolders::keep()
{
    // An unset m_read means used() was never called, since it reads first, so there is nothing to
    // write.
    if (!m_read || m_last == m_lastRead || !fitsSettings(m_last) || !QFileInfo::exists(m_settingsPath))
        return {};
    IniFile ini(m_settingsPath);
    if (!writeSettingLocked(ini, kFoldersSection, kKeyUltima, m_last))
        return failure(FailureKind::Io,
                       ini.errorString() + QStringLiteral(".\n") + reasonSentence(ini.errorReason()));
    // A second keep() then writes nothing unless used() brings another folder.
    m_lastRead = m_last;
    return {};
}

} // namespace reference
