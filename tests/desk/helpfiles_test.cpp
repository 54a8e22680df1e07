// Where "Ayuda" looks for the program's help: which files it tries, in which order, and the places
// it names when there is none; real files in a folder laid out as the package installs them.
#include "desk/helpfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QString kChm = QStringLiteral("bin/Ayuda.chm");
const QString kManual = QStringLiteral("bin/manual/index.html");
const QString kInstalledManual = QStringLiteral("share/ostrevia-quendar/manual/index.html");

struct HelpCase {
    const char* name;
    QStringList present; // files made under the package's root
    QStringList tried;   // what is tried, in order
};

TEST(HelpFiles, TriesTheCompiledHelpThenTheFirstManualFound)
{
    const HelpCase cases[] = {
        {"nothing", {}, {}},
        {"compiled help only", {kChm}, {kChm}},
        {"manual beside the program", {kManual}, {kManual}},
        {"installed manual", {kInstalledManual}, {kInstalledManual}},
        // Only the first manual found is tried: the one beside the program wins.
        {"both manuals", {kManual, kInstalledManual}, {kManual}},
        {"everything", {kChm, kManual, kInstalledManual}, {kChm, kManual}},
        {"compiled help and installed manual", {kChm, kInstalledManual}, {kChm, kInstalledManual}},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("bin"));
        for (const QString& file : c.present) {
            const QString path = root.filePath(file);
            QDir().mkpath(QFileInfo(path).path());
            QFile made(path);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
        const desk::HelpFiles help = desk::HelpFiles::find(root.filePath(QStringLiteral("bin/")));
        QStringList tried;
        for (const QString& path : help.found) {
            EXPECT_TRUE(QFileInfo(path).isAbsolute()) << path.toStdString();
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
            tried << QDir::cleanPath(path);
        }
        QStringList expected;
        for (const QString& file : c.tried)
            expected << root.filePath(file);
        EXPECT_EQ(tried, expected);
        // The places named when there is no help: all three, cleaned, whatever is present.
        EXPECT_EQ(help.looked, (QStringList{root.filePath(kChm), root.filePath(kManual),
                                            root.filePath(kInstalledManual)}));
    }
}

// What the clerk is told: nothing once a file opens; where the last file tried is when no program
// opens any; where the help was looked for when there is none.
TEST(HelpFiles, TellsTheClerkWhatToDoWhenNoHelpOpens)
{
    const desk::HelpFiles none{{},
                               {QStringLiteral("/p/bin/Ayuda.chm"),
                                QStringLiteral("/p/bin/manual/index.html"),
                                QStringLiteral("/p/share/ostrevia-quendar/manual/index.html")}};
    const desk::HelpFiles both{
        {QStringLiteral("/p/bin/Ayuda.chm"), QStringLiteral("/p/bin/manual/index.html")}, none.looked};
    const auto opensHtml = [](const QString& path) { return path.endsWith(QStringLiteral(".html")); };
    const auto opensNothing = [](const QString&) { return false; };

    QStringList tried;
    EXPECT_TRUE(both.open([&](const QString& path) {
                        tried << path;
                        return opensHtml(path);
                    })
                    .isEmpty());
    EXPECT_EQ(tried, both.found);

    const QString noProgram = both.open(opensNothing);
    EXPECT_TRUE(noProgram.startsWith(QStringLiteral("No hay en este equipo un programa que abra la ayuda")));
    EXPECT_TRUE(noProgram.contains(QStringLiteral("\n/p/bin/manual/index.html\n")));
    EXPECT_FALSE(noProgram.contains(QStringLiteral("Ayuda.chm")));

    const QString noHelp = none.open(opensHtml);
    EXPECT_TRUE(noHelp.startsWith(QStringLiteral("No se encontró la ayuda del programa.")));
    EXPECT_TRUE(noHelp.contains(none.looked.join(QLatin1Char('\n'))));
    EXPECT_TRUE(noHelp.contains(QStringLiteral("paquete ostrevia-quendar")));
}

} // namespace
