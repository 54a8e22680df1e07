// libgsf as an independent writer and reader of compound files, to check the program's own
// container code against.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace gsfcheck
{

// A compound file written by libgsf holding each (name, bytes) as a stream in the root storage.
QByteArray writeWithGsf(const std::vector<std::pair<QString, QByteArray>>& streams);

// The stream `name` of the root storage as libgsf reads it; nothing when libgsf cannot open the
// file or finds no such stream.
std::optional<QByteArray> readWithGsf(const QByteArray& file, const QString& name);

} // namespace gsfcheck
