// The register's values that do not depend on its engine.
#include "register/requestregister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace registry
{

std::optional<FileStamp> fileStamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return FileStamp{info.size(), info.lastModified().toMSecsSinceEpoch()};
}

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat info {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

QString registeredPath(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString OpenedRegister::setAsideMessage() const
{
    return QStringLiteral(
               "El registro %1 no se podía leer (%2); se guardó como %3 y se empezó un registro nuevo.")
        .arg(path, setAsideReason, setAside);
}

QString RequestRegister::replacedMessage(const QString& path)
{
    return QStringLiteral("El registro de solicitudes %1 fue borrado o reemplazado mientras el programa "
                          "estaba abierto: se abrió de nuevo.")
        .arg(path);
}

} // namespace registry
