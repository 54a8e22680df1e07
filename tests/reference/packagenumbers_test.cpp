// The package numbers of one settings file as the window uses them: the number proposed within its
// range, the next one after a save, read or refuse, and copies sharing the file.
#include "reference/packagenumbers.h"

#include "reference/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reference;

namespace
{

const QLocale kCuba(QLocale::Spanish, QLocale::Cuba); // short format d/M/yy
const QDate kToday(2025, 12, 16);

class PackageNumbersTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(kSettingsFileName); }
    std::unique_ptr<PackageNumbers> numbers() const
    {
        return std::make_unique<PackageNumbers>(
            path(), [this] { return today; }, kCuba);
    }
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString orden() const { return IniFile(path()).readString(kSection, kKeyOrden, QString()); }

    QTemporaryDir m_dir;
    QDate today = kToday;
};

TEST_F(PackageNumbersTest, AFirstStartMakesTheFileAndEachSaveGoesOnFromTheNumberUsed)
{
    auto first = numbers();
    ASSERT_TRUE(first->start()) << first->errorString().toStdString();
    EXPECT_EQ(orden(), "0");
    EXPECT_EQ(first->proposed(), 1);
    EXPECT_EQ(first->noteUsed(1), Reservation::Noted);
    EXPECT_EQ(orden(), "2");
    EXPECT_EQ(first->proposed(), 2);
    // A number lowered in the dialog still sets the sequence.
    EXPECT_EQ(first->noteUsed(1), Reservation::Noted);
    EXPECT_EQ(first->proposed(), 2);
    first->setOrganisation(QStringLiteral("ARCHIVO CENTRAL"));
    ASSERT_TRUE(first->saveAtClose());

    auto next = numbers();
    ASSERT_TRUE(next->start());
    EXPECT_EQ(next->proposed(), 2);
    EXPECT_EQ(next->organisation(), QStringLiteral("ARCHIVO CENTRAL"));
}

TEST_F(PackageNumbersTest, TheProposalStaysWithinOneToTenThousand)
{
    struct Case {
        QByteArray orden;
        int proposed;
        QString afterSave;
        int next; // proposed after the save
    };
    const Case cases[] = {
        {"0", 1, "2", 2},
        {"-5", 1, "2", 2},
        {"abc", 1, "2", 2},
        {"9999", 9999, "10000", 10000},
        {"10000", 10000, "10001", 10000},
        {"10001", 10000, "10001", 10000},
        {"2147483647", 10000, "10001", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orden.toStdString());
        writeFile("[Instalacion]\r\nOrden_paquete=" + c.orden + "\r\nFecha=1/12/2025\r\n");
        auto copy = numbers();
        ASSERT_TRUE(copy->start());
        ASSERT_EQ(copy->proposed(), c.proposed);
        EXPECT_EQ(copy->noteUsed(c.proposed), Reservation::Noted);
        EXPECT_EQ(orden(), c.afterSave);
        EXPECT_EQ(copy->proposed(), c.next);
    }
}

TEST_F(PackageNumbersTest, ANewYearStartsAtOne)
{
    writeFile("[Instalacion]\r\nOrden_paquete=57\r\nFecha=30/12/2025\r\n");
    today = QDate(2026, 1, 2);
    auto copy = numbers();
    ASSERT_TRUE(copy->start());
    EXPECT_EQ(copy->proposed(), 1);
}

// A file that cannot be read is never taken for defaults: nothing is proposed, noted or written
// until a read succeeds, and the organisation chosen meanwhile stays.
TEST_F(PackageNumbersTest, SettingsThatCannotBeReadAreRefusedUntilTheyRead)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(kSettingsFileName));
    const QString message = "No se pudo leer " + path() + ": es una carpeta, no un archivo";
    auto copy = numbers();
    EXPECT_FALSE(copy->start());
    EXPECT_EQ(copy->errorString(), message);
    EXPECT_FALSE(copy->settingsRead());
    copy->setOrganisation(QStringLiteral("ARCHIVO CENTRAL"));
    EXPECT_EQ(copy->proposed(), std::nullopt);
    EXPECT_EQ(copy->errorString(), message);
    EXPECT_FALSE(copy->saveAtClose());
    EXPECT_EQ(copy->errorString(), message);
    EXPECT_TRUE(QFileInfo(path()).isDir()) << "nothing was written";

    ASSERT_TRUE(QDir(m_dir.path()).rmdir(kSettingsFileName));
    writeFile("[Instalacion]\r\nOrden_paquete=7\r\nFecha=1/12/2025\r\nOrganismo=OTRO\r\n");
    EXPECT_EQ(copy->proposed(), 7);
    EXPECT_TRUE(copy->settingsRead());
    EXPECT_EQ(copy->organisation(), QStringLiteral("ARCHIVO CENTRAL"));
}

TEST_F(PackageNumbersTest, ANumberThatCannotBeNotedSaysWhyAndIsProposedAgain)
{
    auto copy = numbers();
    ASSERT_TRUE(copy->start());
    ASSERT_EQ(copy->proposed(), 1);
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(kSettingsFileName));
    copy->confirm(3);
    EXPECT_EQ(copy->noteUsed(3), Reservation::Failed);
    EXPECT_EQ(copy->errorString(), "No se pudo leer " + path() + "\nEs una carpeta, no un archivo.");
    EXPECT_EQ(copy->next(), 3) << "the confirmed number is proposed again";
}

// Two copies hold the dialog open over the same number: the second to confirm it is told, and
// goes on from the next free number; at close neither lowers what the other noted.
TEST_F(PackageNumbersTest, CopiesSharingTheFileNeverHandOutANumberTwice)
{
    writeFile("[Instalacion]\r\nOrden_paquete=4\r\nFecha=1/12/2025\r\n[Otra]\r\nclave=valor\r\n");
    auto a = numbers();
    auto b = numbers();
    ASSERT_TRUE(a->start());
    ASSERT_TRUE(b->start());
    ASSERT_EQ(a->proposed(), 4);
    ASSERT_EQ(b->proposed(), 4);
    EXPECT_EQ(a->noteUsed(4), Reservation::Noted);
    EXPECT_EQ(b->noteUsed(4), Reservation::TakenByAnotherCopy);
    EXPECT_EQ(b->next(), 5);
    EXPECT_EQ(orden(), "5");
    EXPECT_EQ(b->noteUsed(5), Reservation::Noted);
    EXPECT_EQ(a->proposed(), 6) << "the other copy's number is taken before proposing";

    // A lowers its number in the dialog and its save fails before the number is noted; B saves
    // 6 meanwhile. The close keeps B's.
    a->confirm(2);
    EXPECT_EQ(b->noteUsed(6), Reservation::Noted);
    ASSERT_TRUE(a->saveAtClose());
    EXPECT_EQ(orden(), "7");
    EXPECT_EQ(IniFile(path()).readString("Otra", "clave", QString()), "valor");
}

TEST_F(PackageNumbersTest, ACopyAloneThatLowersItsNumberKeepsItAtClose)
{
    auto copy = numbers();
    ASSERT_TRUE(copy->start());
    ASSERT_EQ(copy->noteUsed(9), Reservation::Noted);
    copy->confirm(3);
    ASSERT_TRUE(copy->saveAtClose());
    EXPECT_EQ(orden(), "3");
}

TEST_F(PackageNumbersTest, AFileDeletedWhileTheProgramRanIsNotMadeAgainAtClose)
{
    auto copy = numbers();
    ASSERT_TRUE(copy->start());
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_TRUE(copy->saveAtClose());
    EXPECT_FALSE(QFile::exists(path()));
}

} // namespace
