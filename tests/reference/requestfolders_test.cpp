// The name a new request's workbook is given, the folders made for it, and the folders kept in the
// settings file beside the package numbers.
#include "reference/requestfolders.h"

#include "reference/codepage.h"
#include "reference/inifile.h"
#include "reference/settings.h"
#include "reference/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reference;

namespace
{

// Each forbidden character becomes one hyphen, the tab, the line feed and \x01 included, so A/B\C
// gives A-B-C. Runs of blanks shrink to one, and blanks and dots at either end go. When nothing is
// left, as with " ... ", the separator goes too and the name is just "Paquete 8.xls".
TEST(RequestFolders, PackageFileNameHoldsNothingAFileNameCannot)
{
    const QString longName(200, QLatin1Char('M'));
    // The literal with \x01 is split in two because a hexadecimal escape takes every hex digit
    // that follows: in one piece, the c of "control" would join it as \x01c.
    const struct {
        int number;
        QString organisation;
        QString name;
    } cases[] = {
        {12, QStringLiteral("Ministerio de Cultura"),
         QStringLiteral("Paquete 12 - Ministerio de Cultura.xls")},
        {1, QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"),
         QStringLiteral("Paquete 1 - DIRECCIÓN PROVINCIAL DE CULTURA.xls")},
        {3, QStringLiteral("A/B\\C:D*E?F\"G<H>I|J"), QStringLiteral("Paquete 3 - A-B-C-D-E-F-G-H-I-J.xls")},
        {4,
         QStringLiteral("Tab\there\nand\x01"
                        "control"),
         QStringLiteral("Paquete 4 - Tab-here-and-control.xls")},
        {5, QStringLiteral("  Blancos   de   más  "), QStringLiteral("Paquete 5 - Blancos de más.xls")},
        {6, QStringLiteral("..Puntos al final.."), QStringLiteral("Paquete 6 - Puntos al final.xls")},
        {7, QString(), QStringLiteral("Paquete 7.xls")},
        {8, QStringLiteral(" ... "), QStringLiteral("Paquete 8.xls")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.organisation.toStdString());
        EXPECT_EQ(packageFileName(c.number, c.organisation), c.name);
    }
    // Uncut, this name would have 16 + 200 + 4 = 220 characters. Reaching the limit exactly shows
    // that only the organisation is shortened, by no more than needed, while the number and the
    // extension survive.
    const QString cut = packageFileName(10000, longName);
    EXPECT_EQ(cut.size(), kLongestPackageFileName);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Paquete 10000 - MMM")));
    EXPECT_TRUE(cut.endsWith(QStringLiteral("M.xls")));
    // A letter outside the basic plane is never cut in two.
    QString faces;
    // Each face takes two UTF-16 units, so a cut at a fixed length can fall between the halves of
    // a pair.
    for (int i = 0; i < 100; ++i)
        faces += QString::fromUcs4(U"\U0001F600");
    const QString cutFaces = packageFileName(1, faces);
    // At most, not equal: leaving out a whole pair can end the name one unit short of the limit.
    EXPECT_LE(cutFaces.size(), kLongestPackageFileName);
    // Chopping the four units of ".xls" leaves the end of the organisation; a high surrogate there
    // would have lost its other half.
    EXPECT_FALSE(cutFaces.chopped(4).back().isHighSurrogate());
}

TEST(RequestFolders, MakeFolderMakesEveryLevelOrSaysWhyNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither level exists yet, so one call has to make both.
    const QString deep = dir.filePath(QStringLiteral("Solicitudes/2026"));
    ASSERT_TRUE(makeFolder(deep).ok());
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(makeFolder(deep).ok()) << "an existing folder is fine";

    // A plain file stands where the parent folder would have to be, which makes the folder below
    // it impossible whatever the user's permissions.
    QFile file(dir.filePath(QStringLiteral("archivo")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const Result<> made = makeFolder(dir.filePath(QStringLiteral("archivo/2026")));
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.kind(), FailureKind::Io);
    // Only the first line is compared, with the path in the platform's separators; the text after
    // the line break is left open.
    EXPECT_TRUE(made.message().startsWith(QStringLiteral("No se pudo crear la carpeta %1.\n")
                                              .arg(QDir::toNativeSeparators(dir.filePath("archivo/2026")))))
        << made.message().toStdString();
}

// The folders live in a section of their own: the numbers' section and a foreign one stay byte for
// byte; a name the Windows-1252 file cannot hold is refused rather than written mangled.
TEST(RequestFolders, TheFoldersAreKeptInTheirOwnSection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(kSettingsFileName);
    // The foreign section holds a comment line as well as a key, so a rewrite that kept only keys
    // and values would show in the comparison.
    const QByteArray before = "[Instalacion]\r\nOrden_paquete=5\r\n[Otra]\r\n; nota\r\nClave=valor\r\n";
    {
        // The block closes the file at its end, which flushes the bytes before the folders are
        // read from it.
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    const QString fallback = dir.filePath(QStringLiteral("Documentos/Solicitudes"));
    // With no section of folders in the file, every answer comes from the fallback, a path that is
    // never created here.
    RequestFolders folders(ini, fallback);
    EXPECT_EQ(folders.requests(), fallback);
    EXPECT_EQ(folders.last(), fallback) << "the folder of requests while none was used";
    EXPECT_EQ(folders.yearFolder(2026), fallback + QStringLiteral("/2026"));

    // The trailing slash is dropped: the file and the second reader below both have the path
    // without it.
    const QString chosen = dir.filePath(QStringLiteral("Año 2026/"));
    ASSERT_TRUE(folders.setRequests(chosen).ok());
    folders.used(dir.filePath(QStringLiteral("viejas")));
    ASSERT_TRUE(folders.keep().ok());
    const QByteArray after = readWholeFile(ini).value;
    // The ñ is one byte in Windows-1252 and two in UTF-8, so the first path has to be encoded for
    // the comparison to hold.
    const QByteArray ours =
        "[Carpetas]\r\nSolicitudes=" + encodeWindows1252(dir.filePath(QStringLiteral("Año 2026"))) +
        "\r\nUltima=" + dir.filePath(QStringLiteral("viejas")).toUtf8() + "\r\n";
    EXPECT_EQ(after, "[Instalacion]\r\nOrden_paquete=5\r\n" + ours + "[Otra]\r\n; nota\r\nClave=valor\r\n")
        << "right after the numbers, the rest byte for byte";

    const Result<> refused = folders.setRequests(dir.filePath(QStringLiteral("Заявки")));
    EXPECT_FALSE(refused.ok());
    // A refused folder leaves the earlier choice on disk.
    EXPECT_EQ(readWholeFile(ini).value, after);

    // A fresh object has only the file to go by, so these values prove what was stored and not
    // what the first object remembers.
    const RequestFolders again(ini, fallback);
    EXPECT_EQ(again.requests(), dir.filePath(QStringLiteral("Año 2026")));
    EXPECT_EQ(again.last(), dir.filePath(QStringLiteral("viejas")));
}

} // namespace
