// The protection password: the build's default, or the deployment's environment variable.
#include "protectionpassword.h"

#include <QRegularExpression>

#ifndef OSTREVIA_PROTECTION_PASSWORD
#define OSTREVIA_PROTECTION_PASSWORD "58302417"
#endif

namespace workbook
{

QString protectionPassword()
{
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    QString fromEnvironment = qEnvironmentVariable("OSTREVIA_PROTECTION_PASSWORD");
    if (eightDigits.match(fromEnvironment).hasMatch())
        return fromEnvironment;
    return QStringLiteral(OSTREVIA_PROTECTION_PASSWORD);
}

} // namespace workbook
