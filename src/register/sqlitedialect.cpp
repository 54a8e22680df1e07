// The register's SQLite-only statements and error codes.
#include "register/sqlitedialect.h"

#include "reference/atomicfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdint>

namespace registry::dialect
{

QString connectOptions(int busyTimeoutMs)
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
}

QStringList connectionSettings()
{
    return {QStringLiteral("PRAGMA foreign_keys = ON"), QStringLiteral("PRAGMA journal_mode = WAL"),
            QStringLiteral("PRAGMA synchronous = NORMAL"), QStringLiteral("PRAGMA mmap_size = 268435456"),
            QStringLiteral("PRAGMA cache_size = -32768")};
}

QString matchExpression(const QStringList& words)
{
    // Each word a quoted phrase (its quotes doubled), so that no character of it is query syntax.
    QStringList phrases;
    for (const QString& word : words)
        phrases.append(u'"' + QString(word).replace(u'"', QStringLiteral("\"\"")) + u'"');
    return phrases.join(QStringLiteral(" AND "));
}

namespace
{

// SQLite's primary result codes (the driver reports extended ones; their low byte is the primary).
enum Code {
    kPerm = 3,
    kBusy = 5,
    kLocked = 6,
    kNoMem = 7,
    kReadOnly = 8,
    kIoErr = 10,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kNotADb = 26,
};

int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

} // namespace

bool isUnreadable(const QSqlError& error)
{
    const int code = primaryCode(error);
    return code == kCorrupt || code == kNotADb;
}

QString reason(const QSqlError& error)
{
    switch (primaryCode(error)) {
    case kFull:
        return reference::systemErrorText(ENOSPC);
    case kPerm:
        return reference::systemErrorText(EACCES);
    case kBusy:
    case kLocked:
        return QStringLiteral("otra copia del programa lo tiene ocupado");
    case kNoMem:
        return reference::systemErrorText(ENOMEM);
    case kReadOnly:
        return QStringLiteral("el archivo o su carpeta no se pueden escribir");
    case kIoErr:
        return reference::systemErrorText(EIO);
    case kCorrupt:
    case kNotADb:
        return QStringLiteral("el archivo está dañado o no es un registro");
    case kCantOpen:
        return QStringLiteral("no se puede abrir el archivo");
    default:
        break;
    }
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return QStringLiteral("error de la base de datos (%1)").arg(text);
}

namespace
{

std::uint32_t bigEndian(const QByteArray& bytes, int at, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

} // namespace

bool looksLikeDatabase(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.exists())
        return true;
    const qint64 size = file.size();
    if (size == 0)
        return true;
    constexpr int kHeaderSize = 100;
    const auto refuse = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return true; // the open that follows reports why it cannot be read
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() < kHeaderSize || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return refuse(QStringLiteral("no es una base de datos"));
    // The page size (1 standing for 65536) and, when its change counter says it is current, the
    // number of pages the file should hold.
    std::uint32_t pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return refuse(QStringLiteral("no es una base de datos"));
    const std::uint32_t pages = bigEndian(header, 28, 4);
    const bool pagesCurrent = bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    // While a write-ahead journal is left over, the file may legitimately lag behind it.
    const bool journalLeft = QFileInfo(path + QStringLiteral("-wal")).size() > 0;
    if (!journalLeft &&
        (size % pageSize != 0 || (pagesCurrent && pages > 0 && static_cast<qint64>(pages) * pageSize > size)))
        return refuse(QStringLiteral("el archivo está cortado"));
    return true;
}

QStringList companionSuffixes()
{
    return {QStringLiteral("-wal"), QStringLiteral("-shm")};
}

} // namespace registry::dialect
