#include "app/dialogs/keychainstore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace
{

// Runs `job` to its end (the keychain answers through the event loop) and gives its error.
QKeychain::Error runJob(QKeychain::Job& job)
{
    // Never the library's fallback to a plain file.
    job.setInsecureFallback(false);
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error();
}

reference::Failure keychainFailure(const QKeychain::Job& job)
{
    return reference::failure(
        reference::FailureKind::Io,
        QStringLiteral("El llavero del sistema no responde (%1).").arg(job.errorString()));
}

} // namespace

reference::Result<std::optional<QString>> KeychainStore::read(const QString& key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    const QKeychain::Error error = runJob(job);
    if (error == QKeychain::EntryNotFound)
        return std::optional<QString>();
    if (error != QKeychain::NoError)
        return keychainFailure(job);
    return std::optional<QString>(job.textData());
}

reference::Result<> KeychainStore::write(const QString& key, const QString& password)
{
    if (password.isEmpty()) {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(key);
        const QKeychain::Error error = runJob(job);
        if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
            return keychainFailure(job);
        return {};
    }
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(password);
    if (runJob(job) != QKeychain::NoError)
        return keychainFailure(job);
    return {};
}
