// Where the program's help is looked for.
#include "desk/helpfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace desk
{

HelpFiles HelpFiles::find(const QString& appDir)
{
    HelpFiles help;
    const QString chm = appDir + QStringLiteral("Ayuda.chm");
    // Without a compiled help file, or a program to show it, the program's own manual.
    const QStringList manuals{appDir + QStringLiteral("manual/index.html"),
                              appDir + QStringLiteral("../share/ostrevia-quendar/manual/index.html")};
    if (QFile::exists(chm))
        help.found << chm;
    for (const QString& manual : manuals) {
        if (QFile::exists(manual)) {
            help.found << QFileInfo(manual).absoluteFilePath();
            break;
        }
    }
    help.looked << QDir::cleanPath(chm);
    for (const QString& manual : manuals)
        help.looked << QDir::cleanPath(manual);
    return help;
}

} // namespace desk
