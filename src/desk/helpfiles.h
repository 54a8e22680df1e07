// "Ayuda": where the program's help is looked for (its compiled help file beside the program, then
// its manual, beside the program or where the package installs it), and what the clerk is told
// when none opens.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace desk
{

struct HelpFiles {
    // The help files present, in the order they are tried: the compiled help file, then the first
    // manual found (as an absolute path). Empty when there is no help at all.
    QStringList found;
    // Every place looked at, cleaned, in the order looked: what the clerk is told when none is there.
    QStringList looked;

    // Looks in and beside `appDir`, the program's folder with a trailing separator.
    static HelpFiles find(const QString& appDir);

    // Hands the files found to `open` in turn until one opens (`open` false: no program of the
    // desktop opened it). What to tell the clerk: nothing when one opened; otherwise where the
    // last one tried is, or, with no help at all, where it was looked for and how to get it.
    QString open(const std::function<bool(const QString& path)>& open) const;
};

} // namespace desk
