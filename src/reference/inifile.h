// A small INI (private profile) file with the semantics the settings rely on.
#pragma once

#include "reference/result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

namespace reference
{

// One line of the file as stored: its bytes and the break that ended it (empty for the last).
struct IniLine {
    QByteArray text;
    QByteArray ending;
};

// The lines of an INI file as read at one moment: looked up, changed and written back whole.
class IniDocument
{
  public:
    IniDocument() = default;
    explicit IniDocument(const QByteArray& bytes);

    // The value of `key` in `section`, or `defaultValue` when the section or key is missing.
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The value read as a 32-bit whole number (decimal, or hexadecimal after "0x" or "$");
    // `defaultValue` when missing or not a whole number.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Replaces the value in place, or adds the key at the end of its section, or the section at
    // the end; every other line, comments and other sections included, stays byte for byte.
    void setString(const QString& section, const QString& key, const QString& value);
    // The same, except that a missing section goes right after the section `after` when the file
    // has it, so that the sections after it keep their place at the end.
    void setStringAfter(const QString& section, const QString& key, const QString& value,
                        const QString& after);

    QByteArray bytes() const;

  private:
    QVector<IniLine> m_lines;
};

// What one read of the file found. A missing file reads as an empty document: only a file that
// exists and cannot be read is a failure.
struct IniContent {
    IniDocument document;
    bool missing = false;
};

// Reads and writes one INI file. Section and key names match without regard to case; at most
// 2047 characters of a value are read; a write replaces the value in place, keeping every other
// line and its order, and adds a missing section or key. The file is Windows-1252 text. Each
// write reaches the disk at once through a temporary file renamed over the target, so a failed
// write never leaves a half-written file.
class IniFile
{
  public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    // Reads the whole file once. A failure's message is "No se pudo leer <full path>: <reason>",
    // with the system's errno as systemError (EFBIG, FailureKind::TooLarge, for a file too large
    // to be a settings file; FailureKind::Io otherwise).
    Result<IniContent> read() const;

    // The value of `key` in `section`, or `defaultValue` when the file, section or key is missing
    // or the file cannot be read (read() tells the two apart).
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;

    // The value read as a 32-bit whole number (decimal, or hexadecimal after "0x" or "$");
    // `defaultValue` when missing or not a whole number.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    // Writes `value`; returns false when the file cannot be written. The error text is then
    // "No se puede escribir en <full path>". A file that exists but cannot be read is not
    // written either: what it holds would be lost.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    // Writes several keys of one section in a single replacement of the file: all or none.
    bool writeStrings(const QString& section, const QList<QPair<QString, QString>>& values);
    // Replaces the file by `document`, as changed from a read().
    bool writeDocument(const IniDocument& document);

    // Records a write that could not even be tried (the file is locked, say); returns false.
    bool failWrite(const QString& reason);
    // Records a write refused because the file could not be read first; returns false. The
    // error text is then the reading's "No se pudo leer <full path>".
    bool failRead(const Failure& reading);

    QString errorString() const { return m_error; }
    // The last failure was a read of the file (failRead), not a write.
    bool readFailed() const { return m_readFailed; }
    // Why the last write failed, in Spanish ("no queda espacio en el disco"); empty after success.
    QString errorReason() const { return m_reason; }

  private:
    QString m_path;
    QString m_error;
    QString m_reason;
    bool m_readFailed = false;
};

} // namespace reference
