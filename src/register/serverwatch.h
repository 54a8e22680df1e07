// Follows the saves of the other clerks of an office: a connection of its own to the register's
// server, in a thread of its own, listening for the notice every write of the register sends. Each
// notice, and each return of the connection after it was lost (what was missed meanwhile, with
// `reconnected` true), calls `changed` on the thread that made the watch.
#pragma once

#include "register/requestregister.h"

#include <QThread>
#include <functional>
#include <memory>

namespace registry
{

class ServerWatch
{
  public:
    // The name of the notice every write of a server's register sends when it commits.
    static inline const QString kChannel = QStringLiteral("ostrevia_registro");

    ServerWatch(const ServerSettings& settings, std::function<void(bool reconnected)> changed);
    ~ServerWatch();
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

  private:
    std::unique_ptr<QObject> m_receiver; // in the thread that made the watch: `changed` runs there
    QThread m_thread;
    QObject* m_context; // lives in m_thread
    std::function<void()> m_stop;
};

} // namespace registry
