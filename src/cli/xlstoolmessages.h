// What ostrevia-xls and its PDF helper print when a file is refused: the message "Abrir" shows.
#pragma once

#include "workbook/requestcodec.h"

#include <QTextStream>

namespace xlstool
{

inline QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Prints why `fileName` is not what the command needs, with the reader's own finding in brackets
// when there is one; returns the exit status 2.
inline int refusal(const QString& fileName, const workbook::RequestRefusal& refusal)
{
    err() << "ostrevia-xls: ";
    if (refusal.reason != workbook::NotARequest::Unreadable)
        err() << fileName << ": ";
    err() << refusal.message;
    if (!refusal.detail.isEmpty())
        err() << " (" << refusal.detail << ')';
    err() << Qt::endl;
    return 2;
}

} // namespace xlstool
