// The package numbers of one settings file as the window uses them: the number proposed within its
// range, the next one after a save, read or refuse, and copies sharing the file.
#include "reference/packagenumbers.h"

#include "reference/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numeric>

using namespace reference;

namespace
{

const QLocale kCubanLocale(QLocale::Spanish, QLocale::Cuba); // short format d/M/yy
const QDate kCountingDay(2025, 12, 16);

class PackageNumbersTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(kSettingsFileName); }
    std::unique_ptr<PackageNumbers> numbers() const
    {
        return std::make_unique<PackageNumbers>(
            path(), [this] { return today; }, kCubanLocale);
    }
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The number proposed; nothing when the file could not be read.
    static std::optional<int> proposed(PackageNumbers& numbers)
    {
        const Result<int> proposal = numbers.proposed();
        return proposal.ok() ? std::optional<int>(proposal.value) : std::nullopt;
    }
    QString orden() const { return IniFile(path()).readString(kSection, kKeyOrden, QString()); }

    QTemporaryDir m_dir;
    QDate today = kCountingDay;
};

TEST_F(PackageNumbersTest, AFirstStartMakesTheFileAndEachSaveGoesOnFromTheNumberUsed)
{
    auto first = numbers();
    const Result<> started = first->start();
    ASSERT_TRUE(started.ok()) << started.message().toStdString();
    EXPECT_EQ(orden(), "0");
    EXPECT_EQ(proposed(*first), 1);
    EXPECT_TRUE(first->noteUsed(1).ok());
    EXPECT_EQ(orden(), "2");
    EXPECT_EQ(proposed(*first), 2);
    // A number lowered in the dialog still sets the sequence.
    EXPECT_TRUE(first->noteUsed(1).ok());
    EXPECT_EQ(proposed(*first), 2);
    first->setOrganisation(QStringLiteral("ARCHIVO CENTRAL"));
    ASSERT_TRUE(first->saveAtClose().ok());

    auto next = numbers();
    ASSERT_TRUE(next->start().ok());
    EXPECT_EQ(proposed(*next), 2);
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
        ASSERT_TRUE(copy->start().ok());
        ASSERT_EQ(proposed(*copy), c.proposed);
        EXPECT_TRUE(copy->noteUsed(c.proposed).ok());
        EXPECT_EQ(orden(), c.afterSave);
        EXPECT_EQ(proposed(*copy), c.next);
    }
}

TEST_F(PackageNumbersTest, ANewYearStartsAtOne)
{
    writeFile("[Instalacion]\r\nOrden_paquete=57\r\nFecha=30/12/2025\r\n");
    today = QDate(2026, 1, 2);
    auto copy = numbers();
    ASSERT_TRUE(copy->start().ok());
    EXPECT_EQ(proposed(*copy), 1);
}

// A file that cannot be read is never taken for defaults: nothing is proposed, noted or written
// until a read succeeds, and the organisation chosen meanwhile stays.
TEST_F(PackageNumbersTest, SettingsThatCannotBeReadAreRefusedUntilTheyRead)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(kSettingsFileName));
    const QString message = "No se pudo leer " + path() + ": es una carpeta, no un archivo";
    auto copy = numbers();
    const Result<> started = copy->start();
    EXPECT_FALSE(started.ok());
    EXPECT_EQ(started.message(), message);
    EXPECT_FALSE(copy->settingsRead());
    copy->setOrganisation(QStringLiteral("ARCHIVO CENTRAL"));
    const Result<int> proposal = copy->proposed();
    EXPECT_FALSE(proposal.ok());
    EXPECT_EQ(proposal.message(), message);
    const Result<> closed = copy->saveAtClose();
    EXPECT_FALSE(closed.ok());
    EXPECT_EQ(closed.message(), message);
    EXPECT_TRUE(QFileInfo(path()).isDir()) << "nothing was written";

    ASSERT_TRUE(QDir(m_dir.path()).rmdir(kSettingsFileName));
    writeFile("[Instalacion]\r\nOrden_paquete=7\r\nFecha=1/12/2025\r\nOrganismo=OTRO\r\n");
    EXPECT_EQ(proposed(*copy), 7);
    EXPECT_TRUE(copy->settingsRead());
    EXPECT_EQ(copy->organisation(), QStringLiteral("ARCHIVO CENTRAL"));
}

TEST_F(PackageNumbersTest, ANumberThatCannotBeNotedSaysWhyAndIsProposedAgain)
{
    auto copy = numbers();
    ASSERT_TRUE(copy->start().ok());
    ASSERT_EQ(proposed(*copy), 1);
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(kSettingsFileName));
    copy->confirm(3);
    const Result<> noted = copy->noteUsed(3);
    EXPECT_EQ(noted.kind(), FailureKind::Io);
    EXPECT_EQ(noted.message(), "No se pudo leer " + path() + "\nEs una carpeta, no un archivo.");
    EXPECT_EQ(copy->next(), 3) << "the confirmed number is proposed again";
}

// Two copies hold the dialog open over the same number: the second to confirm it is told, and
// goes on from the next free number; at close neither lowers what the other noted.
TEST_F(PackageNumbersTest, CopiesSharingTheFileNeverHandOutANumberTwice)
{
    writeFile("[Instalacion]\r\nOrden_paquete=4\r\nFecha=1/12/2025\r\n[Otra]\r\nclave=valor\r\n");
    auto a = numbers();
    auto b = numbers();
    ASSERT_TRUE(a->start().ok());
    ASSERT_TRUE(b->start().ok());
    ASSERT_EQ(proposed(*a), 4);
    ASSERT_EQ(proposed(*b), 4);
    EXPECT_TRUE(a->noteUsed(4).ok());
    EXPECT_EQ(b->noteUsed(4).kind(), FailureKind::Stopped);
    EXPECT_EQ(b->next(), 5);
    EXPECT_EQ(orden(), "5");
    EXPECT_TRUE(b->noteUsed(5).ok());
    EXPECT_EQ(proposed(*a), 6) << "the other copy's number is taken before proposing";

    // A lowers its number in the dialog and its save fails before the number is noted; B saves
    // 6 meanwhile. The close keeps B's.
    a->confirm(2);
    EXPECT_TRUE(b->noteUsed(6).ok());
    ASSERT_TRUE(a->saveAtClose().ok());
    EXPECT_EQ(orden(), "7");
    EXPECT_EQ(IniFile(path()).readString("Otra", "clave", QString()), "valor");
}

// Before the register is asked about a number, the copy checks it against the others without
// noting it: a number another copy noted is named with the next free one; a change below the
// number merely followed is never undone at close.
TEST_F(PackageNumbersTest, ACheckFindsANumberAnotherCopyTookWithoutWritingAnything)
{
    writeFile("[Instalacion]\r\nOrden_paquete=52\r\nFecha=1/12/2025\r\n");
    auto a = numbers();
    auto b = numbers();
    ASSERT_TRUE(a->start().ok());
    ASSERT_TRUE(b->start().ok());
    ASSERT_EQ(proposed(*a), 52);
    ASSERT_EQ(proposed(*b), 52);
    EXPECT_TRUE(b->check(52).ok());
    EXPECT_TRUE(b->noteUsed(52).ok());
    EXPECT_EQ(a->check(52).kind(), FailureKind::Stopped);
    EXPECT_EQ(a->next(), 53);
    EXPECT_EQ(orden(), "53") << "a check writes nothing";
    EXPECT_TRUE(a->check(53).ok());
    EXPECT_TRUE(a->noteUsed(53).ok());
    EXPECT_EQ(orden(), "54");

    // A third copy, proposed 54, types 60 and gives up after the check: A's 54 is kept at close.
    auto c = numbers();
    ASSERT_TRUE(c->start().ok());
    ASSERT_EQ(proposed(*c), 54);
    EXPECT_TRUE(a->noteUsed(54).ok());
    EXPECT_TRUE(c->check(60).ok());
    ASSERT_TRUE(c->saveAtClose().ok());
    EXPECT_EQ(orden(), "55");

    // A file that cannot be read is no free number.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(kSettingsFileName));
    const Result<> checked = a->check(55);
    EXPECT_EQ(checked.kind(), FailureKind::Io);
    EXPECT_EQ(checked.message(), "No se pudo leer " + path() + ": es una carpeta, no un archivo");
}

// The proposal skips the numbers the register holds for the year, from the settings' next number
// up: after a folder of packages 1 to 56 came into the register of a new installation, 57.
TEST(FirstFreePackageNumber, SkipsWhatTheRegisterHolds)
{
    std::vector<int> oneTo56(56);
    std::iota(oneTo56.begin(), oneTo56.end(), 1);
    struct Case {
        const char* what;
        int next;
        std::vector<int> held;
        int proposed;
    };
    const Case cases[] = {
        {"empty register", 4, {}, 4},
        {"a folder of 1 to 56 on a new installation", 1, oneTo56, 57},
        {"a lowered number set the sequence below what is held", 3, {3, 1, 2, 3}, 4},
        {"held numbers above the next one", 5, {8, 5, 6}, 7},
        {"a gap is free", 2, {1, 3, 4}, 2},
        {"first start (0) and negative numbers start at 1", 0, {1}, 2},
        {"every number up to the last held", 9999, {10000, 9999}, 9999},
        {"above the range", 20000, {}, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstFreePackageNumber(c.next, c.held), c.proposed);
    }
}

TEST_F(PackageNumbersTest, ACopyAloneThatLowersItsNumberKeepsItAtClose)
{
    auto copy = numbers();
    ASSERT_TRUE(copy->start().ok());
    ASSERT_TRUE(copy->noteUsed(9).ok());
    copy->confirm(3);
    ASSERT_TRUE(copy->saveAtClose().ok());
    EXPECT_EQ(orden(), "3");
}

TEST_F(PackageNumbersTest, AFileDeletedWhileTheProgramRanIsNotMadeAgainAtClose)
{
    auto copy = numbers();
    ASSERT_TRUE(copy->start().ok());
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_TRUE(copy->saveAtClose().ok());
    EXPECT_FALSE(QFile::exists(path()));
}

} // namespace
