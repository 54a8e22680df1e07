// Where the requests are saved: the folder of requests kept in the settings file (a folder per
// year inside it), the name a new request's workbook is given, and the folder the clerk used last,
// where "Abrir", "Imprimir" and "Incorporar carpeta…" start.
#pragma once

#include "reference/result.h"

#include <QString>

namespace reference
{

// The longest name packageFileName gives, ".xls" included: room for the folders above it.
inline constexpr int kLongestPackageFileName = 120;

// "Paquete <number> - <organisation>.xls": every character a file name cannot hold (/ \ : * ? " <
// > | and the control characters) becomes "-", runs of blanks become one, blanks and dots at
// either end of the organisation go, and an organisation too long for kLongestPackageFileName is
// cut (a name without an organisation is "Paquete <number>.xls").
QString packageFileName(int number, const QString& organisation);

// Makes `folder` with every folder above it that is missing. Fails (FailureKind::Io) with
// "No se pudo crear la carpeta <folder>.\n<Reason>." when the system refuses.
Result<> makeFolder(const QString& folder);

class RequestFolders
{
  public:
    // `settingsPath` is the settings file (section Carpetas); `defaultRequests` the folder of
    // requests while the file names none.
    RequestFolders(QString settingsPath, const QString& defaultRequests);

    // The folder of requests, and inside it the folder of `year`.
    QString requests() const;
    QString yearFolder(int year) const;
    // The clerk chose another folder of requests: written to the settings file at once. Fails with
    // the reason when the file cannot be written, or when the folder's name holds characters the
    // file cannot (the folder stays as it was).
    Result<> setRequests(const QString& folder);

    // The folder used last (of a file saved, opened or printed, or a folder incorporated); the
    // folder of requests while none was used.
    QString last() const;
    // `folder` was used: remembered until keep() writes it.
    void used(const QString& folder);
    // At close: writes the folder used last to the settings file when it changed since the file
    // was read. A folder whose name the file cannot hold is not written, nor is a settings file
    // deleted while the program ran brought back; a file that cannot be written costs only the
    // memory of the next start (the failure is returned).
    Result<> keep();

  private:
    void read() const;

    QString m_settingsPath;
    QString m_defaultRequests;
    mutable bool m_read = false;
    mutable QString m_requests;
    mutable QString m_last;
    mutable QString m_lastRead;
};

} // namespace reference
