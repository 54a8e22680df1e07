// The INI file: name matching, blanks, the value limit, whole numbers, writes in place, the code
// page and failed writes.
#include "reference/inifile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using reference::IniFile;

namespace
{

class IniFileTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name = "settings.ini") const { return m_dir.filePath(name); }

    // Replaces the whole file. The local QFile closes when it goes out of scope, so the bytes are
    // on disk when this returns. A failed ASSERT only leaves this helper, not the calling test.
    void writeFile(const QByteArray& bytes, const QString& name = "settings.ini")
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The marker text keeps a missing file distinct from an empty one. ASSERT cannot be used here
    // because the function returns a value.
    QByteArray readFile(const QString& name = "settings.ini") const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};

// A file in which the wanted section appears twice, in other case and with blanks everywhere.
const QByteArray kMixedFile = "; installation\r\n"
                              "[Otra]\r\n"
                              "Orden_paquete=99\r\n"
                              "  [ instalacion ]  \r\n"
                              "  ORDEN_PAQUETE  =  57  \r\n"
                              "Fecha=\r\n"
                              "Organismo=DIRECCI\xD3N = CENTRAL\r\n"
                              "\tNota\t=\tuno dos\t\n"
                              "[Instalacion]\r\n"
                              "Organismo=second\r\n";

TEST_F(IniFileTest, ReadsNamesWithoutRegardToCaseAndBlanks)
{
    writeFile(kMixedFile);
    const IniFile ini(path());
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    };
    // The first matching section and key win, so "Organismo=second" in the repeated section is
    // never returned. The value starts after the first equals sign, and a later one belongs to it.
    // Otra has no Fecha, and the search must stop at the next section header instead of finding
    // the one in Instalacion.
    const Case cases[] = {
        {"Instalacion", "Orden_paquete", "57"},
        {"INSTALACION", "orden_PAQUETE", "57"},
        {"Instalacion", "Fecha", ""}, // present and empty: not the default
        {"Instalacion", "Organismo", QString::fromUtf8("DIRECCIÓN = CENTRAL")},
        {"Instalacion", "nota", "uno dos"},
        {"Instalacion", "Falta", "<default>"},
        {"Otra", "Orden_paquete", "99"},
        {"Otra", "Fecha", "<default>"},
        {"Ninguna", "Orden_paquete", "<default>"},
        {"Instalacion", "; installation", "<default>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), c.expected);
    }
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    const IniFile ini(path("absent.ini"));
    EXPECT_EQ(ini.readString("Instalacion", "Organismo", "x"), "x");
    EXPECT_EQ(ini.readInteger("Instalacion", "Orden_paquete", 1), 1);
}

TEST_F(IniFileTest, ReadsAtMost2047Characters)
{
    // The limit applies to the value without its key: 3000 characters are cut to the first 2047,
    // and exactly 2047 come back whole.
    writeFile("[S]\r\nLong=" + QByteArray(3000, 'a') + "\r\nExact=" + QByteArray(2047, 'b') + "\r\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.readString("S", "Long", ""), QString(2047, u'a'));
    EXPECT_EQ(ini.readString("S", "Exact", ""), QString(2047, u'b'));
}

TEST_F(IniFileTest, ReadsWholeNumbersOrTheDefault)
{
    writeFile("[S]\r\nhex=0x10\r\ndollar=$10\r\nneg=-5\r\nblanks=  7  \r\nword=12abc\r\nempty=\r\n"
              "big=99999999999\r\nspaced=1 2\r\n");
    const IniFile ini(path());
    struct Case {
        const char* key;
        int expected;
    };
    // The text must be a number from end to end: "12abc" and "1 2" give the default, not 12 or 1.
    // The same goes for 99999999999, which does not fit a 32-bit int. The default -1 differs from
    // every valid value in the file, so it cannot be mistaken for one.
    const Case cases[] = {{"hex", 16},   {"dollar", 16}, {"neg", -5},    {"blanks", 7},  {"word", -1},
                          {"empty", -1}, {"big", -1},    {"spaced", -1}, {"missing", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readInteger("S", c.key, -1), c.expected);
    }
}

TEST_F(IniFileTest, WriteReplacesTheValueInPlaceAndKeepsEveryOtherLine)
{
    writeFile(kMixedFile);
    IniFile ini(path());
    // The names are given in another case than in the file, so the write has to find its line by
    // the same loose matching as the reads.
    ASSERT_TRUE(ini.writeInteger("instalacion", "orden_paquete", 58));
    ASSERT_TRUE(ini.writeString("Instalacion", "Organismo", QString::fromUtf8("EMPRESA ÚNICA")));
    // The rewritten line keeps the file's spelling of the key, ORDEN_PAQUETE and not the caller's
    // lower case, but loses the blanks around it. Untouched lines keep their bytes, including the
    // one that ends in LF alone, and the repeated section keeps its own Organismo.
    const QByteArray expected = "; installation\r\n"
                                "[Otra]\r\n"
                                "Orden_paquete=99\r\n"
                                "  [ instalacion ]  \r\n"
                                "ORDEN_PAQUETE=58\r\n"
                                "Fecha=\r\n"
                                "Organismo=EMPRESA \xDANICA\r\n"
                                "\tNota\t=\tuno dos\t\n"
                                "[Instalacion]\r\n"
                                "Organismo=second\r\n";
    EXPECT_EQ(readFile(), expected);
    // The same object sees its own write, so a read after a write never gives the old number.
    EXPECT_EQ(ini.readInteger("Instalacion", "Orden_paquete", 0), 58);
}

TEST_F(IniFileTest, MissingKeyGoesToTheEndOfItsSection)
{
    // Covers two edges: a blank line that separates the sections, and a last line without a break.
    writeFile("[Instalacion]\r\nOrden_paquete=3\r\n\r\n[Otra]\r\nA=1");
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString("Instalacion", "Organismo", ""));
    ASSERT_TRUE(ini.writeString("Otra", "B", "2"));
    // The new key goes before the blank line, so the gap between the sections stays. "A=1" gets
    // the break it lacked; otherwise B=2 would run on in the same line.
    EXPECT_EQ(readFile(), "[Instalacion]\r\nOrden_paquete=3\r\nOrganismo=\r\n\r\n[Otra]\r\nA=1\r\nB=2\r\n");
    // A key written with an empty value is still present, so the default is not used.
    EXPECT_EQ(ini.readString("Instalacion", "Organismo", "x"), "");
}

TEST_F(IniFileTest, MissingSectionIsAppendedAndMissingFileCreated)
{
    writeFile("[Otra]\nA=1");
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString("Instalacion", "Fecha", "1/2/2024"));
    // The existing LF stays as it is, while the missing last break and the added lines are CR LF.
    EXPECT_EQ(readFile(), "[Otra]\nA=1\r\n[Instalacion]\r\nFecha=1/2/2024\r\n");

    // A new file starts directly with the section header, without a blank line, and the second
    // write joins the section made by the first.
    IniFile fresh(path("new.ini"));
    ASSERT_TRUE(fresh.writeInteger("Instalacion", "Orden_paquete", -3));
    ASSERT_TRUE(fresh.writeString("Instalacion", "Fecha", "x"));
    EXPECT_EQ(readFile("new.ini"), "[Instalacion]\r\nOrden_paquete=-3\r\nFecha=x\r\n");
}

TEST_F(IniFileTest, WritesWindows1252AndMarksWhatItCannotHold)
{
    IniFile ini(path());
    // The euro sign exists in Windows-1252 as 0x80. The last character takes two UTF-16 units but
    // must become one question mark, not two.
    ASSERT_TRUE(ini.writeString("S", "Org", QString::fromUtf8("Ñandú € 中 \U0001F600")));
    // The literal is split because the "a" after \xD1 is a hexadecimal digit and would be taken
    // into the escape.
    EXPECT_EQ(readFile(), "[S]\r\nOrg=\xD1"
                          "and\xFA \x80 ? ?\r\n");
    EXPECT_EQ(ini.readString("S", "Org", ""), QString::fromUtf8("Ñandú € ? ?"));
}

// A file without any write permission is refused even to root, as a read-only file is on Windows.
TEST_F(IniFileTest, ReadOnlyFileIsLeftAsItWas)
{
    const QByteArray original = "[Instalacion]\r\nOrden_paquete=4\r\n";
    writeFile(original);
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    IniFile ini("settings.ini"); // the message names the full path even for a relative name
    // The result is kept and checked only after the directory is restored, because the current
    // directory is shared with the tests that follow.
    const bool written = ini.writeInteger("Instalacion", "Orden_paquete", 5);
    QDir::setCurrent(previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(ini.errorString(),
              "No se puede escribir en " + QDir(m_dir.path()).absoluteFilePath("settings.ini"));
    EXPECT_EQ(readFile(), original);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"settings.ini"})); // no temporary left
    // Gives the write permission back so that the temporary directory can be removed also where
    // read-only files cannot be deleted.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(IniFileTest, UnwritablePlaceGivesTheMessageAndALaterWriteClearsIt)
{
    // Missing parent folders are not created; the write fails and names the full path.
    IniFile missingDir(path("no/such/dir/settings.ini"));
    EXPECT_FALSE(missingDir.writeString("S", "K", "v"));
    EXPECT_EQ(missingDir.errorString(), "No se puede escribir en " + path("no/such/dir/settings.ini"));

    // A directory standing where the file should be: the write fails and the directory stays.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("taken.ini/inside"));
    // The message speaks of reading, not writing: a write first reads what is there and stops when
    // that fails. The inner folder shows that nothing was removed to make room.
    IniFile taken(path("taken.ini"));
    EXPECT_FALSE(taken.writeString("S", "K", "v"));
    EXPECT_EQ(taken.errorString(), "No se pudo leer " + path("taken.ini"));
    EXPECT_TRUE(QDir(path("taken.ini/inside")).exists());

    IniFile ok(path());
    EXPECT_TRUE(ok.writeString("S", "K", "v"));
    EXPECT_TRUE(ok.errorString().isEmpty());
}

} // namespace

namespace
{

// A file that exists and cannot be read is told apart from a missing one, and is not written:
// what it holds would be lost.
TEST_F(IniFileTest, AFileThatCannotBeReadIsNeitherGuessedNorRewritten)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("folder.ini"));
    IniFile ini(path("folder.ini"));
    const reference::Result<reference::IniContent> reading = ini.read();
    EXPECT_FALSE(reading.ok());
    EXPECT_FALSE(reading.value.missing);
    // The result's message carries the reason after a colon, while errorString below names only
    // the file.
    EXPECT_EQ(reading.message(), "No se pudo leer " + path("folder.ini") + ": es una carpeta, no un archivo");
    EXPECT_FALSE(ini.writeString("S", "K", "v"));
    EXPECT_EQ(ini.errorString(), "No se pudo leer " + path("folder.ini"));

    // A missing file is a successful read with its flag set, which is what lets a first write
    // create it.
    const reference::Result<reference::IniContent> missing = IniFile(path("absent.ini")).read();
    EXPECT_TRUE(missing.ok());
    EXPECT_TRUE(missing.value.missing);
}

// A file far larger than any settings file is refused like an unreadable one, with its own reason,
// and left as it is.
TEST_F(IniFileTest, AFileTooLargeForSettingsIsRefusedAndKept)
{
    // The value alone has 1048577 bytes, one more than 1 << 20, and the seven bytes before it come
    // on top.
    const QByteArray huge = "[S]\r\nK=" + QByteArray((1 << 20) + 1, 'x');
    writeFile(huge);
    IniFile ini(path());
    const reference::Result<reference::IniContent> reading = ini.read();
    EXPECT_EQ(reading.kind(), reference::FailureKind::TooLarge);
    EXPECT_EQ(reading.message(), "No se pudo leer " + path() + ": el archivo es demasiado grande");
    // readString cannot report a failure, so it gives the default although the key is in the file.
    // Callers that must know the difference use read.
    EXPECT_EQ(ini.readString("S", "K", "default"), "default");
    EXPECT_FALSE(ini.writeString("S", "K", "v"));
    // Tells a write refused because of the read from one that failed while writing.
    EXPECT_TRUE(ini.readFailed());
    EXPECT_EQ(ini.errorString(), "No se pudo leer " + path());
    EXPECT_EQ(ini.errorReason(), "el archivo es demasiado grande");
    EXPECT_EQ(readFile(), huge);
}

} // namespace
