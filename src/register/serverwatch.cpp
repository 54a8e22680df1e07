// The watch of the other clerks' saves.
#include "register/serverwatch.h"

#include "register/postgresdialect.h"
#include "register/sqlquery.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimer>
#include <memory>

namespace registry
{

namespace
{

// How often the watch checks its connection, and tries again one that was lost.
constexpr int kCheckMs = 1000;

// The watch's state, used only in its thread.
struct Watcher {
    ServerSettings settings;
    std::function<void(bool)> changed; // called on the thread that made the watch
    QObject* receiver = nullptr;       // lives in that thread, and outlives the watch's thread
    QObject* context = nullptr;
    QString connection;
    QTimer* timer = nullptr;
    // True only when the connection is both open and subscribed.
    bool connected = false;
    // Set only when an established connection fails, so a first connection that succeeds late is
    // not reported as a return.
    bool lost = false;

    // The call is queued with its own copy of `changed`, so the receiver's thread needs a running
    // event loop.
    void tell(bool reconnected) const
    {
        QMetaObject::invokeMethod(
            receiver, [call = changed, reconnected] { call(reconnected); }, Qt::QueuedConnection);
    }

    // One attempt: on failure `connected` stays false and the next tick tries again.
    void connect()
    {
        QSqlDatabase db = pgdialect::addConnection(connection, settings);
        if (!db.open() || !db.driver()->subscribeToNotification(ServerWatch::kChannel)) {
            db.close();
            return;
        }
        QObject::connect(db.driver(), &QSqlDriver::notification, context, [this] { tell(false); });
        connected = true;
        // What the others saved while the connection was away.
        if (lost)
            tell(true);
        lost = false;
    }

    void check()
    {
        if (!connected) {
            connect();
            return;
        }
        // The false keeps Qt from reopening the connection by itself, which would leave it without
        // its subscription.
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT 1")))
            return;
        // Query and handle are released first, because removeDatabase() needs the connection to be
        // out of use.
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        connected = false;
        lost = true;
    }

    // Has to run in the watch's thread, where the timer and the connection were made.
    void stop()
    {
        timer->stop();
        // check() may already have removed the connection after a drop.
        if (QSqlDatabase::contains(connection)) {
            QSqlDatabase::database(connection, false).close();
            QSqlDatabase::removeDatabase(connection);
        }
    }
};

} // namespace

ServerWatch::ServerWatch(const ServerSettings& settings, std::function<void(bool reconnected)> changed)
    : m_receiver(std::make_unique<QObject>()), m_context(new QObject)
{
    auto watcher = std::make_shared<Watcher>();
    watcher->settings = settings;
    watcher->changed = std::move(changed);
    watcher->receiver = m_receiver.get();
    watcher->context = m_context;
    watcher->connection = sqlquery::connectionName(QStringLiteral("ostrevia-registro-aviso"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_context,
        [watcher] {
            // Created inside the queued call so that the timer belongs to m_thread.
            watcher->timer = new QTimer(watcher->context);
            watcher->timer->setInterval(kCheckMs);
            // The plain pointer stays valid because m_stop shares ownership of the watcher until
            // after the thread has ended.
            QObject::connect(watcher->timer, &QTimer::timeout, watcher->context,
                             [w = watcher.get()] { w->check(); });
            watcher->connect();
            watcher->timer->start();
        },
        Qt::QueuedConnection);
    m_stop = [watcher] { watcher->stop(); };
}

ServerWatch::~ServerWatch()
{
    // Waits until stop() has finished, so destroying the watch from its own thread would deadlock.
    // The context is deleted, with its timer, only once the thread has ended.
    QMetaObject::invokeMethod(m_context, m_stop, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

} // namespace registry
