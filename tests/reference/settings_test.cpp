// The installation settings: the date format, loading with the new-year rule, first creation and
// the write at close, with "today" and the locale injected.
#include "reference/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "reference/filelock.h"
#include <QFile>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

using namespace reference;

namespace
{

const QLocale kCuba(QLocale::Spanish, QLocale::Cuba); // short format d/M/yy
const QDate kToday(2025, 12, 16);

TEST(Settings, DateFormatForcesAFourDigitYear)
{
    EXPECT_EQ(settingsDateFormat(kCuba), "d/M/yyyy");
    EXPECT_EQ(settingsDateFormat(QLocale(QLocale::English, QLocale::UnitedStates)), "M/d/yyyy");
    EXPECT_EQ(settingsDateFormat(QLocale(QLocale::German, QLocale::Germany)), "dd.MM.yyyy");
    EXPECT_EQ(settingsDateFormat(QLocale(QLocale::Chinese, QLocale::China)), "yyyy/M/d");
    // What the code page cannot hold is left out: a quoted Cyrillic letter, right-to-left marks.
    EXPECT_EQ(settingsDateFormat(QLocale(QLocale::Bulgarian, QLocale::Bulgaria)), "d.MM.yyyy .");
    EXPECT_EQ(settingsDateFormat(QLocale(QLocale::Arabic, QLocale::Egypt)), "d/M/yyyy");
}

// Locales that differ in their short date format or their digits (each write syncs to disk, so
// the 600-odd locales that repeat these would only slow the test).
QList<QLocale> oneLocalePerFormatAndDigits()
{
    QList<QLocale> chosen;
    QSet<QString> seen;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString key = locale.dateFormat(QLocale::ShortFormat) + u'|' + locale.zeroDigit();
        if (!seen.contains(key)) {
            seen.insert(key);
            chosen.append(locale);
        }
    }
    return chosen;
}

class SettingsTest : public ::testing::Test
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

TEST_F(SettingsTest, LoadAppliesDefaultsAndTheNewYearRule)
{
    struct Case {
        const char* name;
        QByteArray file; // empty: no file at all
        int orden;
        QDate fecha;
        QString organismo;
    };
    const Case cases[] = {
        {"earlier year restarts", "[Instalacion]\r\nOrden_paquete=57\r\nFecha=31/12/2024\r\nOrganismo=X\r\n",
         1, QDate(2024, 12, 31), "X"},
        {"same year keeps", "[Instalacion]\r\nOrden_paquete=57\r\nFecha=1/1/2025\r\n", 57, QDate(2025, 1, 1),
         ""},
        {"later year keeps", "[Instalacion]\r\nOrden_paquete=57\r\nFecha=3/2/2026\r\n", 57, QDate(2026, 2, 3),
         ""},
        {"missing number", "[Instalacion]\r\nFecha=16/12/2025\r\n", 1, kToday, ""},
        {"number not whole", "[Instalacion]\r\nOrden_paquete=5x\r\nFecha=16/12/2025\r\n", 1, kToday, ""},
        {"hexadecimal number", "[INSTALACION]\r\norden_paquete=0x10\r\nFecha=16/12/2025\r\n", 16, kToday, ""},
        {"zero from a first start", "[Instalacion]\r\nOrden_paquete=0\r\nFecha=10/3/2025\r\nOrganismo=\r\n",
         0, QDate(2025, 3, 10), ""},
        {"missing date counts as today", "[Instalacion]\r\nOrden_paquete=57\r\n", 57, kToday, ""},
        {"unreadable date counts as today", "[Instalacion]\r\nOrden_paquete=57\r\nFecha=31/13/2020\r\n", 57,
         kToday, ""},
        {"other format counts as today", "[Instalacion]\r\nOrden_paquete=57\r\nFecha=2020-01-05\r\n", 57,
         kToday, ""},
        {"no file", "", 1, kToday, ""},
        {"organisation in the code page", "[Instalacion]\r\nOrganismo=DIRECCI\xD3N\r\n", 1, kToday,
         QString::fromUtf8("DIRECCIÓN")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        if (!c.file.isEmpty())
            writeFile(c.file);
        const InstallSettings loaded = readSettings(IniFile(path()), kToday, kCuba).settings;
        EXPECT_EQ(loaded.OrdenPaquete, c.orden);
        EXPECT_EQ(loaded.FechaIni, c.fecha);
        EXPECT_EQ(loaded.OrganismoActual, c.organismo);
    }
}

TEST_F(SettingsTest, FirstStartWritesZeroTodayAndNoOrganisation)
{
    IniFile ini(path());
    InstallSettings settings{7, QDate(2000, 1, 1), "old"};
    ASSERT_TRUE(createSettings(ini, kToday, &settings, nullptr, kCuba));
    EXPECT_EQ(readFile(), "[Instalacion]\r\nOrden_paquete=0\r\nFecha=16/12/2025\r\nOrganismo=\r\n");
    EXPECT_EQ(settings.OrdenPaquete, 0);
    EXPECT_EQ(settings.FechaIni, kToday);
    EXPECT_EQ(settings.OrganismoActual, "");
}

TEST_F(SettingsTest, FirstStartInAnUnwritablePlaceLeavesTheFieldsAlone)
{
    IniFile ini(m_dir.filePath("missing/" + kSettingsFileName));
    InstallSettings settings;
    EXPECT_FALSE(createSettings(ini, kToday, &settings, nullptr, kCuba));
    EXPECT_EQ(ini.errorString(), "No se puede escribir en " + m_dir.filePath("missing/" + kSettingsFileName));
    EXPECT_EQ(settings.OrdenPaquete, 0);
    EXPECT_FALSE(settings.FechaIni.isValid());
    EXPECT_TRUE(settings.OrganismoActual.isEmpty());
}

TEST_F(SettingsTest, CloseWritesInPlaceWithTheDateOfClosing)
{
    writeFile(
        "; kept\r\n[Instalacion]\r\nOrganismo=A\r\nOrden_paquete=3\r\nFecha=2/1/2024\r\n[Otra]\r\nK=v\r\n");
    IniFile ini(path());
    PackageCounter counter = readSettings(ini, kToday, kCuba).counter;
    InstallSettings settings{58, QDate(2024, 1, 2), QString::fromUtf8("DIRECCIÓN MUNICIPAL DE EDUCACIÓN")};
    ASSERT_TRUE(writeSettingsAtClose(ini, settings, counter, kToday, kCuba));
    EXPECT_EQ(readFile(), "; kept\r\n[Instalacion]\r\nOrganismo=DIRECCI\xD3N MUNICIPAL DE EDUCACI\xD3N\r\n"
                          "Orden_paquete=58\r\nFecha=16/12/2025\r\n[Otra]\r\nK=v\r\n");
}

TEST_F(SettingsTest, CloseWritesNothingWhenTheFileWasDeleted)
{
    IniFile ini(path());
    PackageCounter counter;
    InstallSettings settings{5, kToday, "X"};
    EXPECT_TRUE(writeSettingsAtClose(ini, settings, counter, kToday, kCuba));
    EXPECT_FALSE(QFile::exists(path()));
}

// Whatever the clerk's regional settings, the date written at close reads back at the next start
// (a date that did not would count as today and the number would never restart).
TEST_F(SettingsTest, EveryLocaleReadsBackTheDateItWrote)
{
    writeFile("[Instalacion]\r\n");
    IniFile ini(path());
    const QDate closing(2031, 10, 28);
    PackageCounter counter = readSettings(ini, closing, kCuba).counter;
    for (const QLocale& locale : oneLocalePerFormatAndDigits()) {
        InstallSettings settings{9, closing, "X"};
        ASSERT_TRUE(writeSettingsAtClose(ini, settings, counter, closing, locale));
        const QString written = ini.readString(kSection, kKeyFecha, QString());
        SCOPED_TRACE((locale.name() + " " + settingsDateFormat(locale) + " " + written).toStdString());
        EXPECT_EQ(readSettings(ini, closing.addDays(1), locale).settings.FechaIni, closing);
    }
}

TEST_F(SettingsTest, NumberSurvivesTheYearAndRestartsInTheNext)
{
    IniFile ini(path());
    InstallSettings settings;
    ASSERT_TRUE(createSettings(ini, QDate(2025, 3, 1), &settings, nullptr, kCuba));
    PackageCounter counter = readSettings(ini, QDate(2025, 3, 1), kCuba).counter;
    settings.OrdenPaquete = 12;
    settings.OrganismoActual = "REGISTRO CIVIL MUNICIPAL";
    ASSERT_TRUE(writeSettingsAtClose(ini, settings, counter, QDate(2025, 11, 30), kCuba));

    const InstallSettings sameYear = readSettings(ini, QDate(2025, 12, 31), kCuba).settings;
    EXPECT_EQ(sameYear.OrdenPaquete, 12);
    EXPECT_EQ(sameYear.FechaIni, QDate(2025, 11, 30));
    EXPECT_EQ(sameYear.OrganismoActual, "REGISTRO CIVIL MUNICIPAL");
    EXPECT_EQ(readSettings(ini, QDate(2026, 1, 1), kCuba).settings.OrdenPaquete, 1);
}

// Two copies of the program share one settings file: each writes its own number when nobody else
// changed the file since it last looked, and otherwise goes on from the later of the two.
TEST_F(SettingsTest, CopiesSharingTheFileNeverLowerEachOthersNumber)
{
    writeFile("[Instalacion]\r\nOrden_paquete=3\r\nFecha=1/12/2025\r\nOrganismo=\r\n");
    IniFile fileA(path());
    IniFile fileB(path());
    InstallSettings a = readSettings(fileA, kToday, kCuba).settings;
    InstallSettings b = readSettings(fileB, kToday, kCuba).settings;
    PackageCounter counterA = readSettings(fileA, kToday, kCuba).counter;
    PackageCounter counterB = readSettings(fileB, kToday, kCuba).counter;

    // A saves package 3 and notes 4 at once; B, about to propose, sees it.
    a.OrdenPaquete = 4;
    ASSERT_TRUE(writeSharedSettings(fileA, a, counterA, kToday, kCuba));
    refreshPackageNumber(fileB, b, counterB, kToday, nullptr, kCuba);
    EXPECT_EQ(b.OrdenPaquete, 4);
    // B saves 4 and notes 5; A, closed afterwards with its 4, does not undo it.
    b.OrdenPaquete = 5;
    ASSERT_TRUE(writeSharedSettings(fileB, b, counterB, kToday, kCuba));
    ASSERT_TRUE(writeSettingsAtClose(fileA, a, counterA, kToday, kCuba));
    EXPECT_EQ(a.OrdenPaquete, 5);
    EXPECT_EQ(fileA.readInteger(kSection, kKeyOrden, 0), 5);
    ASSERT_TRUE(writeSettingsAtClose(fileB, b, counterB, kToday, kCuba));
    EXPECT_EQ(fileB.readInteger(kSection, kKeyOrden, 0), 5);

    // A clerk alone who lowers the number sets the sequence.
    a.OrdenPaquete = 2;
    ASSERT_TRUE(writeSharedSettings(fileA, a, counterA, kToday, kCuba));
    EXPECT_EQ(fileA.readInteger(kSection, kKeyOrden, 0), 2);
}

TEST(Settings, TheLaterNumberWinsTheLaterYearFirst)
{
    struct Case {
        int ours, ourYear, theirs, theirYear, later;
    };
    const Case cases[] = {
        {4, 2025, 7, 2025, 7},  {9, 2025, 7, 2025, 9}, {58, 2025, 2, 2026, 2},
        {2, 2026, 58, 2025, 2}, {5, 2025, 5, 2025, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.ours << "/" << c.ourYear << " " << c.theirs << "/" << c.theirYear);
        EXPECT_EQ(laterPackageNumber(c.ours, c.ourYear, c.theirs, c.theirYear), c.later);
    }
}

// A copy left running over the new year goes on from the number another copy began this year.
TEST_F(SettingsTest, ANumberOfTheNewYearWinsOverAnOldOne)
{
    writeFile("[Instalacion]\r\nOrden_paquete=57\r\nFecha=31/12/2025\r\nOrganismo=\r\n");
    IniFile fileA(path());
    InstallSettings a = readSettings(fileA, QDate(2025, 12, 31), kCuba).settings;
    PackageCounter counterA = readSettings(fileA, QDate(2025, 12, 31), kCuba).counter;
    IniFile fileB(path());
    const QDate newYear(2026, 1, 2);
    InstallSettings b = readSettings(fileB, newYear, kCuba).settings;
    PackageCounter counterB = readSettings(fileB, newYear, kCuba).counter;
    EXPECT_EQ(b.OrdenPaquete, 1);
    b.OrdenPaquete = 2;
    ASSERT_TRUE(writeSharedSettings(fileB, b, counterB, newYear, kCuba));
    refreshPackageNumber(fileA, a, counterA, newYear, nullptr, kCuba);
    EXPECT_EQ(a.OrdenPaquete, 2);
}

// While another copy holds the lock, a write waits, and gives up with the reason.
TEST_F(SettingsTest, AWriteWaitsForTheLockOfAnotherCopy)
{
    writeFile("[Instalacion]\r\nOrden_paquete=3\r\n");
    IniFile ini(path());
    PackageCounter counter = readSettings(ini, kToday, kCuba).counter;
    InstallSettings settings{4, kToday, ""};
    FileLock other(settingsLockPath(path()));
    ASSERT_TRUE(other.tryLock(0));
    // Held by a live holder (this very process), the lock is no stale one: the write gives up.
    EXPECT_FALSE(writeSharedSettings(ini, settings, counter, kToday, kCuba));
    EXPECT_EQ(ini.errorString(), "No se puede escribir en " + path());
    EXPECT_EQ(ini.errorReason(),
              QStringLiteral("otra copia del programa (proceso %1) está usando el archivo").arg(getpid()));
    EXPECT_EQ(readFile(), "[Instalacion]\r\nOrden_paquete=3\r\n");
    other.unlock();
    EXPECT_TRUE(writeSharedSettings(ini, settings, counter, kToday, kCuba));
    EXPECT_EQ(ini.readInteger(kSection, kKeyOrden, 0), 4);
}

} // namespace

namespace
{

// Two copies propose the same number; the one that confirms second finds it taken and is given
// the next free one, which it then notes. A copy alone that lowers the number is not stopped.
TEST_F(SettingsTest, ANumberNotedByAnotherCopySinceTheProposalIsCaught)
{
    writeFile("[Instalacion]\r\nOrden_paquete=4\r\nFecha=1/12/2025\r\nOrganismo=\r\n");
    IniFile fileA(path());
    IniFile fileB(path());
    SettingsReading a = readSettings(fileA, kToday, kCuba);
    SettingsReading b = readSettings(fileB, kToday, kCuba);
    ASSERT_TRUE(refreshPackageNumber(fileA, a.settings, a.counter, kToday, nullptr, kCuba));
    ASSERT_TRUE(refreshPackageNumber(fileB, b.settings, b.counter, kToday, nullptr, kCuba));
    ASSERT_EQ(a.settings.OrdenPaquete, 4);
    ASSERT_EQ(b.settings.OrdenPaquete, 4);

    EXPECT_EQ(reservePackageNumber(fileA, 4, a.settings, a.counter, kToday, kCuba), Reservation::Noted);
    EXPECT_EQ(fileA.readInteger(kSection, kKeyOrden, 0), 5);
    EXPECT_EQ(reservePackageNumber(fileB, 4, b.settings, b.counter, kToday, kCuba),
              Reservation::TakenByAnotherCopy);
    EXPECT_EQ(b.settings.OrdenPaquete, 5) << "the next free number";
    EXPECT_EQ(fileB.readInteger(kSection, kKeyOrden, 0), 5) << "nothing written";
    // A number past the other copy's is free; so is the proposal once seen.
    EXPECT_EQ(reservePackageNumber(fileB, 5, b.settings, b.counter, kToday, kCuba), Reservation::Noted);
    EXPECT_EQ(fileB.readInteger(kSection, kKeyOrden, 0), 6);

    // Nobody else wrote since: a lowered number is this copy's choice.
    ASSERT_TRUE(refreshPackageNumber(fileB, b.settings, b.counter, kToday, nullptr, kCuba));
    EXPECT_EQ(reservePackageNumber(fileB, 2, b.settings, b.counter, kToday, kCuba), Reservation::Noted);
    EXPECT_EQ(fileB.readInteger(kSection, kKeyOrden, 0), 3);
    // Another copy that lowered the number below this one's is no clash.
    ASSERT_TRUE(refreshPackageNumber(fileA, a.settings, a.counter, kToday, nullptr, kCuba));
    writeFile("[Instalacion]\r\nOrden_paquete=2\r\nFecha=16/12/2025\r\nOrganismo=\r\n");
    EXPECT_EQ(reservePackageNumber(fileA, 3, a.settings, a.counter, kToday, kCuba), Reservation::Noted);
    EXPECT_EQ(fileA.readInteger(kSection, kKeyOrden, 0), 4);
}

// A file that exists and cannot be read is never taken for defaults, and never rewritten: here a
// folder stands where the file should be.
TEST_F(SettingsTest, AFileThatCannotBeReadIsRefusedAndNeverRewritten)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(kSettingsFileName));
    IniFile ini(path());
    const SettingsReading reading = readSettings(ini, kToday, kCuba);
    EXPECT_FALSE(reading.ok);
    EXPECT_EQ(reading.error, "No se pudo leer " + path() + ": es una carpeta, no un archivo");

    InstallSettings settings{7, kToday, "X"};
    PackageCounter counter;
    QString error;
    EXPECT_FALSE(refreshPackageNumber(ini, settings, counter, kToday, &error, kCuba));
    EXPECT_EQ(error, reading.error);
    EXPECT_EQ(settings.OrdenPaquete, 7);
    EXPECT_FALSE(createSettings(ini, kToday, &settings, &counter, kCuba));
    EXPECT_EQ(ini.errorString(), "No se pudo leer " + path());
    EXPECT_TRUE(ini.readFailed());
    EXPECT_EQ(reservePackageNumber(ini, 7, settings, counter, kToday, kCuba), Reservation::Failed);
    EXPECT_FALSE(writeSharedSettings(ini, settings, counter, kToday, kCuba));
    EXPECT_EQ(ini.errorReason(), "es una carpeta, no un archivo");
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_FALSE(QFile::exists(settingsLockPath(path()))) << "the lock is given back";
}

// A lock left by a crash, empty or holding a dead process's number, is taken over at once.
TEST_F(SettingsTest, ALockLeftByACrashIsTakenOver)
{
    for (const QByteArray& left :
         {QByteArray(), QByteArray("999999999\nother\n"), QByteArray("\x01garbage")}) {
        SCOPED_TRACE(left.toStdString());
        writeFile("[Instalacion]\r\nOrden_paquete=7\r\nFecha=1/12/2025\r\n");
        QFile lock(settingsLockPath(path()));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(left);
        lock.close();
        IniFile ini(path());
        SettingsReading reading = readSettings(ini, kToday, kCuba);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(reservePackageNumber(ini, 7, reading.settings, reading.counter, kToday, kCuba),
                  Reservation::Noted);
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_EQ(ini.readInteger(kSection, kKeyOrden, 0), 8);
        EXPECT_FALSE(QFile::exists(settingsLockPath(path())));
    }
}

} // namespace
