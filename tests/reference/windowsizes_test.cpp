// The list windows' sizes in the settings file: the value read and written, the fit to a screen,
// and a write that keeps the rest of the file, waits for no copy for long and makes no file.
#include "reference/windowsizes.h"

#include "reference/filelock.h"
#include "reference/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace reference;

namespace
{

TEST(WindowSizes, ReadsOnlyAWholeSizeOfTwoSides)
{
    struct Case {
        const char* text;
        std::optional<QSize> expected;
    };
    const Case cases[] = {
        {"800x600", QSize(800, 600)},
        {"  1024X768 ", QSize(1024, 768)},
        {"1x1", QSize(1, 1)},
        {"65535x65535", QSize(65535, 65535)},
        {"00800x0600", QSize(800, 600)},
        {"", std::nullopt},
        {"800", std::nullopt},
        {"800x", std::nullopt},
        {"x600", std::nullopt},
        {"800 x 600", std::nullopt},
        {"800x600x2", std::nullopt},
        {"-800x600", std::nullopt},
        {"800x-600", std::nullopt},
        {"+800x600", std::nullopt},
        {"0x600", std::nullopt},
        {"800x0", std::nullopt},
        {"800.5x600", std::nullopt},
        {"65536x600", std::nullopt},
        {"99999999999x600", std::nullopt},
        {"800x99999999999999999999", std::nullopt},
        {"ochocientos", std::nullopt},
        {"800×600", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseWindowSize(QString::fromUtf8(c.text)), c.expected);
    }
    EXPECT_EQ(windowSizeText(QSize(1000, 520)), "1000x520");
    EXPECT_EQ(parseWindowSize(windowSizeText(QSize(1234, 567))), QSize(1234, 567));
}

TEST(WindowSizes, ASizeLargerThanTheScreenIsCutDownToIt)
{
    const QSize screen(1024, 768);
    // The room on a 1024 x 768 screen once the frame and title bar are counted.
    const QSize room(1024 - 16, 768 - 48);
    EXPECT_EQ(fitWindowSize(QSize(800, 600), screen), QSize(800, 600));
    EXPECT_EQ(fitWindowSize(QSize(5000, 4000), screen), room);
    EXPECT_EQ(fitWindowSize(QSize(5000, 300), screen), QSize(room.width(), 300));
    EXPECT_EQ(fitWindowSize(QSize(300, 5000), screen), QSize(300, room.height()));
    // No screen known: the size stands.
    EXPECT_EQ(fitWindowSize(QSize(5000, 4000), QSize()), QSize(5000, 4000));
}

class WindowSizesFileTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(kSettingsFileName); }

    void writeFile(const QByteArray& bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readFile() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};

TEST_F(WindowSizesFileTest, ASizeIsNotedInItsOwnSectionAndTheRestStaysByteForByte)
{
    const QByteArray settings = "; oficina\r\n[Instalacion]\r\nOrden_paquete=7\r\nFecha=15/03/2026\r\n"
                                "Organismo=DIRECCI\xD3N\r\n";
    writeFile(settings);
    IniFile ini(path());
    EXPECT_EQ(readWindowSize(ini, "BuscarPersona"), std::nullopt);

    ASSERT_TRUE(writeWindowSize(ini, "BuscarPersona", QSize(1100, 600)));
    ASSERT_TRUE(writeWindowSize(ini, "PaquetesDelAnio", QSize(700, 400)));
    ASSERT_TRUE(writeWindowSize(ini, "BuscarPersona", QSize(1200, 650)));
    EXPECT_EQ(readFile(), settings + "[Ventanas]\r\nBuscarPersona=1200x650\r\nPaquetesDelAnio=700x400\r\n");
    EXPECT_EQ(readWindowSize(ini, "BuscarPersona"), QSize(1200, 650));
    EXPECT_EQ(readWindowSize(ini, "paquetesdelanio"), QSize(700, 400));
    EXPECT_EQ(ini.readInteger(kSection, kKeyOrden, 0), 7);
    EXPECT_FALSE(QFile::exists(settingsLockPath(path()))) << "the lock is given back";

    // A value spoilt by hand is no size: the window takes its own.
    writeFile(settings + "[Ventanas]\r\nBuscarPersona=grande\r\n");
    EXPECT_EQ(readWindowSize(ini, "BuscarPersona"), std::nullopt);
}

TEST_F(WindowSizesFileTest, AWriteThatCannotBeMadeChangesNothing)
{
    // No settings file: the start makes it with its own keys, a window size does not.
    IniFile missing(path());
    EXPECT_FALSE(writeWindowSize(missing, "BuscarPersona", QSize(800, 600)));
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(readWindowSize(missing, "BuscarPersona"), std::nullopt);

    const QByteArray settings = "[Instalacion]\r\nOrden_paquete=3\r\n";
    writeFile(settings);
    IniFile ini(path());
    EXPECT_FALSE(writeWindowSize(ini, "BuscarPersona", QSize())) << "no size to note";
    EXPECT_FALSE(writeWindowSize(ini, "", QSize(800, 600))) << "no window to note it for";

    // Another copy holds the settings file's lock (saving, say): the size is not noted.
    FileLock other(settingsLockPath(path()));
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_FALSE(writeWindowSize(ini, "BuscarPersona", QSize(800, 600)));
    other.unlock();
    EXPECT_EQ(readFile(), settings);

    // A folder where the file should be cannot be read, and is not replaced.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(kSettingsFileName));
    IniFile folder(path());
    EXPECT_FALSE(writeWindowSize(folder, "BuscarPersona", QSize(800, 600)));
    EXPECT_EQ(readWindowSize(folder, "BuscarPersona"), std::nullopt);
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

} // namespace
