// The register of one computer copied to the office's server: all or nothing, a colleague's
// package under the same number kept beside it, a file the server holds with another request never
// written over, and a cancelled copy that leaves the server as it was.
#include "registerfixture.h"
#include "support/postgresserver.h"

#include <QTemporaryDir>

using namespace registry;
using pgtest::server;
using registertest::at;
using registertest::person;
using registertest::requestOf;

namespace
{

class CopyToServerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(local->open(dir.path()).ok());
        QString why;
        const QString database = server().freshDatabase(&why);
        ASSERT_FALSE(database.isEmpty()) << why.toStdString();
        office = makePostgresRegister(server().settings(database));
        ASSERT_TRUE(office->open(QString()).ok());
    }

    void recordIn(RequestRegister& reg, int number, const QString& file, const QString& who, int day)
    {
        const auto recorded = reg.record(
            requestOf(number,
                      {person(who, QStringLiteral("Pérez"), QString(),
                              QStringLiteral("B%1").arg(number * 1000 + day), QStringLiteral("Pasaporte"))},
                      2026),
            file, at(2026, 3, day), {100, day});
        ASSERT_TRUE(recorded.ok()) << recorded.message().toStdString();
    }

    QStringList filesOfYear(const RequestRegister& reg)
    {
        QStringList shown;
        for (const PackageRow& row : reg.packagesOfYear(2026).value)
            shown << QStringLiteral("%1 %2 %3").arg(row.number).arg(row.file, row.warning);
        return shown;
    }

    QTemporaryDir dir;
    std::unique_ptr<RequestRegister> local = makeSqliteRegister();
    std::unique_ptr<RequestRegister> office;
};

TEST_F(CopyToServerTest, ACollidingNumberIsKeptAndMarkedAndAFileHeldWithAnotherRequestIsLeftAlone)
{
    // On the server: a colleague's package 2, and a file whose path this computer also has.
    recordIn(*office, 2, QStringLiteral("/pc2/Paquete 2.xls"), QStringLiteral("Rosa"), 5);
    recordIn(*office, 9, QStringLiteral("/comun/Paquete 3.xls"), QStringLiteral("Luis"), 6);
    // Here: packages 1 to 3, the third under the same path as the colleague's 9; and 1 already copied once.
    recordIn(*local, 1, QStringLiteral("/pc1/Paquete 1.xls"), QStringLiteral("Ana"), 1);
    recordIn(*local, 2, QStringLiteral("/pc1/Paquete 2.xls"), QStringLiteral("Eva"), 2);
    recordIn(*local, 3, QStringLiteral("/comun/Paquete 3.xls"), QStringLiteral("Mar"), 3);
    recordIn(*office, 1, QStringLiteral("/pc1/Paquete 1.xls"), QStringLiteral("Ana"), 1);

    QList<int> seen;
    const auto copied = copyRegister(*local, *office, [&](int done, int total) {
        seen << done;
        EXPECT_EQ(total, 3);
        return true;
    });
    ASSERT_TRUE(copied.ok()) << copied.message().toStdString();
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(copied.value.copied, 1);
    EXPECT_EQ(copied.value.alreadyThere, 1);
    EXPECT_EQ(copied.value.conflicts, QStringList{QStringLiteral("/comun/Paquete 3.xls")});
    EXPECT_EQ(copied.value.highestNumber, (std::map<int, int>{{2026, 2}}));

    // Both packages 2 kept (oldest first) and marked; the colleague's 9 untouched.
    const QStringList rows = filesOfYear(*office);
    ASSERT_EQ(rows.size(), 4) << rows.join(u'|').toStdString();
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("2 /pc1/Paquete 2.xls "))) << rows.at(1).toStdString();
    EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("2 /pc2/Paquete 2.xls "))) << rows.at(2).toStdString();
    EXPECT_TRUE(rows.at(1).contains(QStringLiteral("Número repetido"))) << rows.at(1).toStdString();
    EXPECT_TRUE(rows.at(2).contains(QStringLiteral("Número repetido"))) << rows.at(2).toStdString();
    EXPECT_FALSE(rows.at(0).contains(QStringLiteral("Número repetido"))) << rows.at(0).toStdString();
    const auto kept = office->requestOf(QStringLiteral("/comun/Paquete 3.xls"));
    ASSERT_TRUE(kept.ok() && kept.value);
    EXPECT_EQ(kept.value->request.packageNumber, 9);
    EXPECT_EQ(kept.value->request.persons.at(0).Nombre, QStringLiteral("Luis"));
}

TEST_F(CopyToServerTest, ACancelledCopyWritesNothing)
{
    for (int n = 1; n <= 5; ++n)
        recordIn(*local, n, QStringLiteral("/pc1/Paquete %1.xls").arg(n), QStringLiteral("Ana"), n);
    // Cancelled at the last moment, after every entry was read.
    const auto copied = copyRegister(*local, *office, [](int done, int total) { return done < total; });
    ASSERT_TRUE(copied.ok());
    EXPECT_TRUE(copied.value.cancelled);
    EXPECT_EQ(office->requestCount().value, 0);

    // A register that cannot take the whole copy takes none of it.
    office->close();
    const auto failed = copyRegister(*local, *office, {});
    EXPECT_FALSE(failed.ok());
}

} // namespace

// What the clerk is told after a copy agrees in number with what was copied.
TEST(CopySummaryTest, TheCountsAgreeWithTheirWords)
{
    struct Case {
        int copied;
        int alreadyThere;
        QStringList conflicts;
        const char* told;
    };
    const std::vector<Case> cases = {
        {1, 0, {}, "Se copió 1 solicitud al registro de la oficina; 0 ya estaban en él."},
        {2, 1, {}, "Se copiaron 2 solicitudes al registro de la oficina; 1 ya estaba en él."},
        {0,
         3,
         {QStringLiteral("/a.xls"), QStringLiteral("/b.xls")},
         "Se copiaron 0 solicitudes al registro de la oficina; 3 ya estaban en él.\nLa oficina ya tenía "
         "estos archivos con otra solicitud, que se dejó como estaba (no se copiaron):\n/a.xls\n/b.xls"},
    };
    for (const Case& c : cases) {
        RegisterCopy copy;
        copy.copied = c.copied;
        copy.alreadyThere = c.alreadyThere;
        copy.conflicts = c.conflicts;
        EXPECT_EQ(copy.summary(), QString::fromUtf8(c.told));
    }
}
