// The saved workbooks the register could not record yet: one full path a line in a file beside the
// register, shared by every copy of the program that uses it (each change made under a file lock).
// A register that refused a file is tried again at the next save, search or start.
#pragma once

#include <QString>
#include <QStringList>

namespace registry
{
class RequestRegister;
}

namespace desk
{

class PendingQueue
{
  public:
    static inline const QString kFileName = QStringLiteral("Registro.pendiente");

    // The queue kept in `folder` (with its trailing separator); an empty folder keeps none.
    explicit PendingQueue(QString folder);

    QString path() const;
    // The files waiting, each once, in the order they were added.
    QStringList files() const;
    // Adds `file` to the queue unless it waits already; false when the queue could not be written
    // (another copy holds its lock too long, or the file cannot be written).
    bool add(const QString& file);
    // Records every file waiting into `reg`: a file gone or no longer a request leaves the queue,
    // a file the register refuses stays, and so do those after it (a register that refused one
    // would make each of them wait out its busy timeout). True when nothing is left waiting.
    bool recordInto(registry::RequestRegister& reg);

  private:
    QString m_folder;
};

} // namespace desk
