// "Incorporar carpeta…" over a folder of saved requests, foreign workbooks and other files.
#include "register/folderimport.h"
#include "registerfixture.h"

#include "support/savedperson.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace registry;

namespace
{

// Builds a request with one person and fixed heading fields. It sets no package number: `save` or
// `numbered` does that, so tests that write several files can number each one apart.
request::Request savedRequest(const QString& nombre, const QString& identificador)
{
    request::Request r;
    r.organisation = QStringLiteral("MINISTERIO DE CULTURA");
    r.requester = QStringLiteral("Marta Quintana");
    r.processor = QStringLiteral("Rolando Fuentes");
    r.persons.push_back(support::savedPerson(QStringLiteral("7"), nombre, QStringLiteral("Pérez"), QString(),
                                             identificador, QStringLiteral("2NACIM"), 2));
    return r;
}

// Takes the request by value, so the caller's own is unchanged. It serves the tests that build a
// workbook's bytes themselves, with another password, instead of going through `save`.
request::Request numbered(request::Request request, int number)
{
    request.packageNumber = number;
    return request;
}

} // namespace

// Gives each test a folder "carpeta" inside the temporary folder, with helpers to fill it with
// real requests or raw bytes. Paths are built by `inFolder`, because the register knows a request
// by its file's path and the expectations must spell it the same way.
class FolderImportTest : public registertest::EngineFixture
{
  protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // mkpath makes the parents too, so this one call creates "carpeta" itself along with the
        // nested folder.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("carpeta/2024/marzo")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("carpeta/vacía.xls"))); // a folder, not a file
    }

    QString inFolder(const QString& name) const { return dir.filePath(QStringLiteral("carpeta/") + name); }

    // Writes the request protected with the program's own password, which is what makes the
    // importer accept it. An existing file of that name is replaced. A failed assertion here
    // leaves only this helper: the test goes on, marked as failed.
    void save(const QString& name, request::Request request, int number, const QString& date)
    {
        request.packageNumber = number;
        ASSERT_TRUE(
            workbook::saveRequest(request, date, inFolder(name), workbook::protectionPassword()).ok());
    }

    // Puts the bytes down as they are, for files that are not requests of this installation. The
    // QFile closes as the helper returns, so the content is complete before an import reads it.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(inFolder(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Keeps the order of the paths, so comparing its result also checks the order in which the
    // import took the files.
    static QStringList names(const QStringList& paths)
    {
        QStringList list;
        for (const QString& path : paths)
            list << QFileInfo(path).fileName();
        return list;
    }
};

// The same folder gives the same register on both engines.
INSTANTIATE_TEST_SUITE_P(Engines, FolderImportTest,
                         ::testing::Values(registertest::Engine::Sqlite, registertest::Engine::Postgres),
                         registertest::engineName);

TEST_P(FolderImportTest, RequestsAreAddedOnceAndEverythingElseIsNamed)
{
    // The three requests differ in what the import must cope with: a date with spaced slashes or
    // with hyphens, a file two folders down, and an extension in capitals.
    save("p1.xls", savedRequest("Ana", "B123456"), 1, QStringLiteral("05 / 03 / 2024"));
    save("2024/marzo/p2.xls", savedRequest("Luis", "85010112345"), 2, QStringLiteral("06-03-2024"));
    save("VIEJA.XLS", savedRequest("Rosa", "C654321"), 14, QStringLiteral("30 / 12 / 2023"));
    workbook::Application app;
    workbook::Workbook& foreign = app.WorkBooks().Add(1);
    foreign.WorkSheets(1).Cells(7, 2).setValue(QStringLiteral("Ana"));
    write("ajena.xls", workbook::writeXls(foreign));
    write("otra clave.xls", workbook::requestBytes(numbered(savedRequest("Eva", "A111111"), 3), QString(),
                                                   QStringLiteral("87654321")));
    write("roto.xls", QByteArray(3000, 'x'));
    write("notas.txt", "no es un libro");

    // One call comes before the first file and one after each, so 6 files give 7 calls, from (0,
    // 6) to (6, 6). Returning true lets the import go on.
    std::vector<std::pair<int, int>> calls;
    const ImportSummary first =
        importFolder(reg, dir.filePath("carpeta"), [&](int done, int total, const QString&) {
            calls.emplace_back(done, total);
            return true;
        });
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    EXPECT_FALSE(first.cancelled);
    // Three requests and three refused workbooks. The text file and the folder named "vacía.xls"
    // are neither counted nor reported.
    EXPECT_EQ(first.total, 6);
    // The order is that of the whole paths compared by character code: "2024/…" comes before
    // "VIEJA.XLS", and capitals come before the small "p" of "p1.xls".
    EXPECT_EQ(names(first.added), (QStringList{"p2.xls", "VIEJA.XLS", "p1.xls"}));
    EXPECT_TRUE(first.alreadyThere.isEmpty());
    QStringList refused;
    for (const SkippedFile& skipped : first.notRequests)
        refused << QFileInfo(skipped.file).fileName();
    EXPECT_EQ(refused, (QStringList{"ajena.xls", "otra clave.xls", "roto.xls"}));
    ASSERT_EQ(first.notRequests.size(), 3u);
    EXPECT_EQ(first.notRequests[0].kind, SkipKind::NotARequest);
    EXPECT_EQ(first.notRequests[1].kind, SkipKind::OtherPassword);
    EXPECT_EQ(first.notRequests[2].kind, SkipKind::NotAWorkbook);
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls.front(), std::make_pair(0, 6));
    EXPECT_EQ(calls.back(), std::make_pair(6, 6));

    // The package number and date the sheets hold.
    const std::vector<PackageRow> year = reg.packagesOfYear(2024).value;
    // The files were written just now, so finding them under 2024 shows that the year comes from
    // the date in the sheet and not from the file's time.
    ASSERT_EQ(year.size(), 2u);
    EXPECT_EQ(year[0].number, 1);
    EXPECT_EQ(year[0].savedAt.date(), QDate(2024, 3, 5));
    EXPECT_EQ(year[1].number, 2);
    EXPECT_EQ(year[1].file, inFolder("2024/marzo/p2.xls"));
    const std::vector<PackageRow> older = reg.packagesOfYear(2023).value;
    ASSERT_EQ(older.size(), 1u);
    EXPECT_EQ(older[0].number, 14);
    // A lower-case beginning is enough to find C654321. The person comes back from the register
    // with its identifier type and documents, not just its name.
    const auto rosa = reg.search(QStringLiteral("c6543"));
    ASSERT_EQ(rosa.value.size(), 1u);
    EXPECT_EQ(rosa.value[0].person.TipoIdentif, reference::kPasaporteCubano);
    EXPECT_EQ(rosa.value[0].person.Documentos, QStringList{"2NACIM"});

    // Again: nothing new. Then one file saved anew is added again, replacing its entry.
    const ImportSummary second = importFolder(reg, dir.filePath("carpeta"));
    EXPECT_TRUE(second.added.isEmpty());
    EXPECT_EQ(names(second.alreadyThere), (QStringList{"p2.xls", "VIEJA.XLS", "p1.xls"}));
    EXPECT_EQ(second.notRequests.size(), 3u);
    // The path is the one already registered, but the person, number and date are new. The import
    // must therefore replace the entry of package 1 instead of adding a fourth.
    save("p1.xls", savedRequest("Carmen", "B123456"), 4, QStringLiteral("07 / 03 / 2024"));
    {
        // The time is set after saving, since writing the file would change it again, and before
        // the import that reads it. It falls on the sheet's own day, 7 March, so that its hour can
        // be taken over.
        QFile saved(inFolder("p1.xls"));
        ASSERT_TRUE(saved.open(QIODevice::ReadWrite));
        ASSERT_TRUE(saved.setFileTime(QDateTime(QDate(2024, 3, 7), QTime(11, 30)),
                                      QFileDevice::FileModificationTime));
    }
    const ImportSummary third = importFolder(reg, dir.filePath("carpeta"));
    EXPECT_EQ(names(third.added), QStringList{"p1.xls"});
    // Still 3 entries: Carmen's took the place of Ana's, so a search for "ana" finds nothing. That
    // also shows that the "Ana" typed into the foreign workbook never got in.
    EXPECT_EQ(reg.requestCount().value, 3);
    EXPECT_TRUE(reg.search(QStringLiteral("ana")).value.empty());
    const auto p1 = reg.requestOf(inFolder("p1.xls"));
    ASSERT_TRUE(p1.value);
    EXPECT_EQ(p1.value->request.packageNumber, 4);
    // The file's own time, as it is of the day the sheet says.
    EXPECT_EQ(p1.value->savedAt, QDateTime(QDate(2024, 3, 7), QTime(11, 30)));
}

// Each file refused is named with its own reason, so that a request of another installation is
// not taken for rubbish.
TEST_P(FolderImportTest, EveryRefusedFileSaysWhy)
{
    write("vacio.xls", QByteArray());
    write("roto.xls", QByteArray(3000, 'x'));
    workbook::Application app;
    workbook::Workbook& foreign = app.WorkBooks().Add(1);
    foreign.WorkSheets(1).Cells(1, 1).setValue(QStringLiteral("Lista de precios"));
    write("ajena.xls", workbook::writeXls(foreign));
    write("otra clave.xls", workbook::requestBytes(numbered(savedRequest("Eva", "A111111"), 3), QString(),
                                                   QStringLiteral("87654321")));
    write("cerrado.xls", "x");
    QFile::setPermissions(inFolder("cerrado.xls"), QFileDevice::Permissions());
    // The superuser reads a file whatever its permissions: it is then only not a workbook.
    const bool unreadable = !QFile(inFolder("cerrado.xls")).open(QIODevice::ReadOnly);

    struct Case {
        QString file;
        SkipKind kind;
        QString reason;
    };
    std::vector<Case> cases = {
        {"ajena.xls", SkipKind::NotARequest,
         "Es un libro de Excel, pero no una solicitud: su primera hoja no está protegida"},
        {"otra clave.xls", SkipKind::OtherPassword,
         "Es una solicitud protegida con otra contraseña (de otra instalación del programa)"},
        {"roto.xls", SkipKind::NotAWorkbook,
         "No es un libro de Excel 97-2003 que el programa pueda leer (otro formato, dañado o cifrado)"},
        {"vacio.xls", SkipKind::Empty, "El archivo está vacío"},
    };
    // The results are compared by position, in order of file name, so "cerrado.xls" has to go in
    // at index 1, between "ajena.xls" and "otra clave.xls", whichever reason applies.
    if (unreadable)
        cases.insert(cases.begin() + 1,
                     {"cerrado.xls", SkipKind::Unreadable, "No se pudo leer: Permiso denegado."});
    else
        cases.insert(cases.begin() + 1, {"cerrado.xls", SkipKind::NotAWorkbook, "No es un libro de Excel"});

    const ImportSummary summary = importFolder(reg, dir.filePath("carpeta"));
    // Given back before the assertions, since a failing ASSERT would leave the test at once and
    // the file would stay closed.
    QFile::setPermissions(inFolder("cerrado.xls"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(summary.added.isEmpty());
    ASSERT_EQ(summary.notRequests.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const SkippedFile& skipped = summary.notRequests[i];
        EXPECT_EQ(QFileInfo(skipped.file).fileName(), cases[i].file);
        EXPECT_EQ(skipped.kind, cases[i].kind) << cases[i].file.toStdString();
        // Only the beginning is compared, so a reason may go on with more detail. For the
        // superuser, "No es un libro de Excel" also fits the longer text expected for "roto.xls".
        EXPECT_TRUE(skipped.reason.startsWith(cases[i].reason))
            << cases[i].file.toStdString() << ": " << skipped.reason.toStdString();
    }
}

// A backup copy of a folder, or the folder moved: the requests the register holds are not added
// again, so that no package number shows twice.
TEST_P(FolderImportTest, ACopyIsKnownAndAMovedRequestTakesItsEntryAlong)
{
    save("p1.xls", savedRequest("Ana", "B123456"), 1, QStringLiteral("05 / 03 / 2024"));
    save("p2.xls", savedRequest("Luis", "85010112345"), 2, QStringLiteral("06 / 03 / 2024"));
    ASSERT_TRUE(importFolder(reg, dir.filePath("carpeta")).error.isEmpty());
    ASSERT_EQ(reg.requestCount().value, 2);

    // The copy: both folders stay; the register keeps the first.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("copia")));
    for (const QString name : {"p1.xls", "p2.xls"})
        ASSERT_TRUE(QFile::copy(inFolder(name), dir.filePath(QStringLiteral("copia/") + name)));
    // A request of the same number with other persons is another request, and is added.
    save("../copia/p2-otra.xls", savedRequest("Rosa", "C654321"), 2, QStringLiteral("06 / 03 / 2024"));
    const ImportSummary copy = importFolder(reg, dir.filePath("copia"));
    EXPECT_TRUE(copy.error.isEmpty()) << copy.error.toStdString();
    EXPECT_EQ(names(copy.added), QStringList{"p2-otra.xls"});
    // The originals are still in place, so each duplicate is reported with the path of the earlier
    // file, and the register's entry keeps pointing to that one.
    ASSERT_EQ(copy.copies.size(), 2u);
    EXPECT_EQ(copy.copies[0].file, dir.filePath("copia/p1.xls"));
    EXPECT_EQ(copy.copies[0].earlier, inFolder("p1.xls"));
    EXPECT_EQ(copy.copies[1].earlier, inFolder("p2.xls"));
    EXPECT_TRUE(copy.moved.empty());
    EXPECT_EQ(reg.requestCount().value, 3);

    // The folder moved: its entries follow, with their persons; nothing is added.
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("carpeta"), QStringLiteral("movida")));
    const ImportSummary moved = importFolder(reg, dir.filePath("movida"));
    EXPECT_TRUE(moved.error.isEmpty()) << moved.error.toStdString();
    EXPECT_TRUE(moved.added.isEmpty());
    ASSERT_EQ(moved.moved.size(), 2u);
    EXPECT_EQ(moved.moved[0].file, dir.filePath("movida/p1.xls"));
    EXPECT_EQ(moved.moved[0].earlier, inFolder("p1.xls"));
    EXPECT_EQ(reg.requestCount().value, 3);
    const std::vector<PackageRow> year = reg.packagesOfYear(2024).value;
    QStringList rows;
    for (const PackageRow& row : year)
        rows << QStringLiteral("%1 %2 %3").arg(row.number).arg(QFileInfo(row.file).fileName(), row.warning);
    // The two packages numbered 2 are different requests, so both stay and both carry the warning.
    // The first row ends in a space because its warning is empty.
    EXPECT_EQ(rows, (QStringList{"1 p1.xls ", "2 p2.xls Número repetido", "2 p2-otra.xls Número repetido"}));
    const auto ana = reg.search(QStringLiteral("B123456")).value;
    // One hit and not two: the entry now gives the new path, and as a file exists there it is not
    // shown as missing.
    ASSERT_EQ(ana.size(), 1u);
    EXPECT_EQ(ana[0].file, dir.filePath("movida/p1.xls"));
    EXPECT_FALSE(ana[0].fileMissing);
}

TEST_P(FolderImportTest, CancellingKeepsWhatWasAdded)
{
    for (int n = 1; n <= 5; ++n)
        save(QStringLiteral("p%1.xls").arg(n), savedRequest("Ana", QStringLiteral("B12345%1").arg(n)), n,
             QStringLiteral("05 / 03 / 2024"));
    // The callback answers true for 0 and 1 files done and false for 2, so the import stops with
    // p1 and p2 added and the other three left out. What was added before the stop stays in the
    // register.
    const ImportSummary summary =
        importFolder(reg, dir.filePath("carpeta"), [](int done, int, const QString&) { return done < 2; });
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(names(summary.added), (QStringList{"p1.xls", "p2.xls"}));
    EXPECT_EQ(reg.requestCount().value, 2);
}

TEST_P(FolderImportTest, AFolderThatDoesNotExistHasNothingToAdd)
{
    // A missing folder counts as an empty one: the total is 0 and no error is reported. This call
    // also leaves out the progress callback, which is optional.
    const ImportSummary summary = importFolder(reg, dir.filePath("no-existe"));
    EXPECT_EQ(summary.total, 0);
    EXPECT_TRUE(summary.added.isEmpty() && summary.error.isEmpty());
}
