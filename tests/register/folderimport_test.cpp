// "Incorporar carpeta…" over a folder of saved requests, foreign workbooks and other files.
#include "register/folderimport.h"
#include "registerfixture.h"

#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace registry;

namespace
{

workbook::Request savedRequest(const QString& nombre, const QString& identificador)
{
    workbook::Request r;
    r.organisation = QStringLiteral("MINISTERIO DE CULTURA");
    r.requester = QStringLiteral("Marta Quintana");
    r.processor = QStringLiteral("Rolando Fuentes");
    r.persons.push_back({QStringLiteral("7"), nombre, QStringLiteral("Pérez"), QString(), identificador,
                         QStringLiteral("2NACIM"), 2, QString()});
    return r;
}

} // namespace

class FolderImportTest : public registertest::RegisterFixture
{
  protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("carpeta/2024/marzo")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("carpeta/vacía.xls"))); // a folder, not a file
    }

    QString inFolder(const QString& name) const { return dir.filePath(QStringLiteral("carpeta/") + name); }

    void save(const QString& name, const workbook::Request& request, int number, const QString& date)
    {
        workbook::saveRequest(workbook::requestContent(request, number, date), inFolder(name),
                              workbook::protectionPassword());
    }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(inFolder(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QStringList names(const QStringList& paths)
    {
        QStringList list;
        for (const QString& path : paths)
            list << QFileInfo(path).fileName();
        return list;
    }
};

TEST_F(FolderImportTest, RequestsAreAddedOnceAndEverythingElseIsNamed)
{
    save("p1.xls", savedRequest("Ana", "B123456"), 1, QStringLiteral("05 / 03 / 2024"));
    save("2024/marzo/p2.xls", savedRequest("Luis", "85010112345"), 2, QStringLiteral("06-03-2024"));
    save("VIEJA.XLS", savedRequest("Rosa", "C654321"), 14, QStringLiteral("30 / 12 / 2023"));
    workbook::Application app;
    workbook::Workbook& foreign = app.WorkBooks().Add(1);
    foreign.WorkSheets(1).Cells(7, 2).setValue(QStringLiteral("Ana"));
    write("ajena.xls", workbook::writeXls(foreign));
    write("otra clave.xls",
          workbook::requestBytes(savedRequest("Eva", "A111111"), 3, QString(), QStringLiteral("87654321")));
    write("roto.xls", QByteArray(3000, 'x'));
    write("notas.txt", "no es un libro");

    std::vector<std::pair<int, int>> calls;
    const ImportSummary first =
        importFolder(reg, dir.filePath("carpeta"), [&](int done, int total, const QString&) {
            calls.emplace_back(done, total);
            return true;
        });
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    EXPECT_FALSE(first.cancelled);
    EXPECT_EQ(first.total, 6);
    EXPECT_EQ(names(first.added), (QStringList{"p2.xls", "VIEJA.XLS", "p1.xls"}));
    EXPECT_TRUE(first.alreadyThere.isEmpty());
    QStringList refused;
    for (const SkippedFile& skipped : first.notRequests) {
        refused << QFileInfo(skipped.file).fileName();
        EXPECT_EQ(skipped.reason, QStringLiteral("El documento no tiene el formato correcto"));
    }
    EXPECT_EQ(refused, (QStringList{"ajena.xls", "otra clave.xls", "roto.xls"}));
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls.front(), std::make_pair(0, 6));
    EXPECT_EQ(calls.back(), std::make_pair(6, 6));

    // The package number and date the sheets hold.
    const std::vector<PackageRow> year = reg.packagesOfYear(2024).value;
    ASSERT_EQ(year.size(), 2u);
    EXPECT_EQ(year[0].number, 1);
    EXPECT_EQ(year[0].savedAt.date(), QDate(2024, 3, 5));
    EXPECT_EQ(year[1].number, 2);
    EXPECT_EQ(year[1].file, inFolder("2024/marzo/p2.xls"));
    const std::vector<PackageRow> older = reg.packagesOfYear(2023).value;
    ASSERT_EQ(older.size(), 1u);
    EXPECT_EQ(older[0].number, 14);
    const auto rosa = reg.search(QStringLiteral("c6543"));
    ASSERT_EQ(rosa.value.size(), 1u);
    EXPECT_EQ(rosa.value[0].person.TipoIdentif, reference::kPasaporteCubano);
    EXPECT_EQ(rosa.value[0].person.Documentos, QStringList{"2NACIM"});

    // Again: nothing new. Then one file saved anew is added again, replacing its entry.
    const ImportSummary second = importFolder(reg, dir.filePath("carpeta"));
    EXPECT_TRUE(second.added.isEmpty());
    EXPECT_EQ(names(second.alreadyThere), (QStringList{"p2.xls", "VIEJA.XLS", "p1.xls"}));
    EXPECT_EQ(second.notRequests.size(), 3u);
    save("p1.xls", savedRequest("Carmen", "B123456"), 4, QStringLiteral("07 / 03 / 2024"));
    {
        QFile saved(inFolder("p1.xls"));
        ASSERT_TRUE(saved.open(QIODevice::ReadWrite));
        ASSERT_TRUE(saved.setFileTime(QDateTime(QDate(2024, 3, 7), QTime(11, 30)),
                                      QFileDevice::FileModificationTime));
    }
    const ImportSummary third = importFolder(reg, dir.filePath("carpeta"));
    EXPECT_EQ(names(third.added), QStringList{"p1.xls"});
    EXPECT_EQ(reg.requestCount().value, 3);
    EXPECT_TRUE(reg.search(QStringLiteral("ana")).value.empty());
    const auto p1 = reg.requestOf(inFolder("p1.xls"));
    ASSERT_TRUE(p1.value);
    EXPECT_EQ(p1.value->request.packageNumber, 4);
    // The file's own time, as it is of the day the sheet says.
    EXPECT_EQ(p1.value->savedAt, QDateTime(QDate(2024, 3, 7), QTime(11, 30)));
}

TEST_F(FolderImportTest, CancellingKeepsWhatWasAdded)
{
    for (int n = 1; n <= 5; ++n)
        save(QStringLiteral("p%1.xls").arg(n), savedRequest("Ana", QStringLiteral("B12345%1").arg(n)), n,
             QStringLiteral("05 / 03 / 2024"));
    const ImportSummary summary =
        importFolder(reg, dir.filePath("carpeta"), [](int done, int, const QString&) { return done < 2; });
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(names(summary.added), (QStringList{"p1.xls", "p2.xls"}));
    EXPECT_EQ(reg.requestCount().value, 2);
}

TEST_F(FolderImportTest, AFolderThatDoesNotExistHasNothingToAdd)
{
    const ImportSummary summary = importFolder(reg, dir.filePath("no-existe"));
    EXPECT_EQ(summary.total, 0);
    EXPECT_TRUE(summary.added.isEmpty() && summary.error.isEmpty());
}
