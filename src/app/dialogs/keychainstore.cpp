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

// The library's own texts are English: the clerk is told the kind of fault in Spanish.
QString reasonOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return QStringLiteral("no hay servicio de llavero en esta sesión");
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("se negó el acceso al llavero");
    case QKeychain::AccessDenied:
        return QStringLiteral("el llavero no permite el acceso");
    case QKeychain::CouldNotDeleteEntry:
        return QStringLiteral("no se pudo borrar la contraseña guardada");
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
    case QKeychain::OtherError:
        break;
    }
    // A session without the keychain's service comes here too: the library cannot tell it apart.
    return QStringLiteral("el servicio de llavero no está en marcha o no contestó");
}

reference::Failure keychainFailure(const QKeychain::Job& job)
{
    return reference::failure(
        reference::FailureKind::Io,
        QStringLiteral("El llavero del sistema no responde (%1).").arg(reasonOf(job.error())));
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
