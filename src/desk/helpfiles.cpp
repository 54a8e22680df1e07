// Where the program's help is looked for.
#include "desk/helpfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace desk
{

namespace
{

// A help file that no program of the desktop opens; %1 is its path.
const QString kMsgAyudaSinPrograma =
    QStringLiteral("No hay en este equipo un programa que abra la ayuda. Ábrala usted mismo; está en:\n%1\n"
                   "Para abrirla desde el programa, instale un navegador web (por ejemplo, el paquete "
                   "firefox-esr) y el paquete xdg-utils.");
// No help file and no manual: %1 lists the places looked at, one a line.
const QString kMsgAyudaNoEncontrada =
    QStringLiteral("No se encontró la ayuda del programa. Se buscó en:\n%1\n"
                   "Vuelva a instalar el programa (paquete ostrevia-quendar), que trae su manual.");

} // namespace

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

QString HelpFiles::open(const std::function<bool(const QString& path)>& open) const
{
    for (const QString& path : found)
        if (open(path))
            return {};
    // A help file that no program of this desktop opens: the clerk is told where it is.
    if (!found.isEmpty())
        return kMsgAyudaSinPrograma.arg(QDir::toNativeSeparators(found.last()));
    // No help at all: where it was looked for, and how to get it.
    QStringList places;
    for (const QString& place : looked)
        places << QDir::toNativeSeparators(place);
    return kMsgAyudaNoEncontrada.arg(places.join(QLatin1Char('\n')));
}

} // namespace desk
