// The one clock of the clerk's use cases: what day and time it is, in local time. Tests set it.
#pragma once

#include <QDateTime>
#include <functional>

namespace desk
{

struct Clock {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    QDate today() const { return now().date(); }
    int year() const { return today().year(); }
};

} // namespace desk
