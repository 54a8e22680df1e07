// A small INI (private profile) file with the semantics the settings rely on.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace reference
{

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

    // The value of `key` in `section`, or `defaultValue` when the file, section or key is missing.
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;

    // The value read as a 32-bit whole number (decimal, or hexadecimal after "0x" or "$");
    // `defaultValue` when missing or not a whole number.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    // Writes `value`; returns false when the file cannot be written. The error text is then
    // "Unable to write to <full path>".
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    // Writes several keys of one section in a single replacement of the file: all or none.
    bool writeStrings(const QString& section, const QList<QPair<QString, QString>>& values);

    // Records a write that could not even be tried (the file is locked, say); returns false.
    bool failWrite(const QString& reason);

    QString errorString() const { return m_error; }
    // Why the last write failed, in Spanish ("no queda espacio en el disco"); empty after success.
    QString errorReason() const { return m_reason; }

  private:
    QString m_path;
    QString m_error;
    QString m_reason;
};

} // namespace reference
