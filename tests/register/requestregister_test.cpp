// The register on real SQLite files and on a real PostgreSQL server: searching, replacing, the
// packages of a year, the two warnings' look-ups (the same cases on both engines); a damaged or
// foreign register file, the schema and a full disk (SQLite's file alone).
#include "register/sqlitedialect.h"
#include "register/sqliteschema.h"
#include "registerfixture.h"
#include "support/fullfilesystem.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

using namespace registry;
using registertest::at;
using registertest::identifiers;
using registertest::person;
using registertest::requestOf;

namespace
{

// The schema version written in a register file, read through a connection of its own.
int schemaVersion(const QString& path)
{
    int version = -1;
    {
        // The connection and its query live in this inner block because
        // QSqlDatabase::removeDatabase needs every object that uses the connection gone first;
        // otherwise Qt warns that the connection is still in use. The other tests that open a raw
        // connection keep the same order.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prueba"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
                version = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prueba"));
    return version;
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison of two
// results proves something only when one side is known to have content.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT that fails here leaves this helper alone: the test is marked as failed but its body
// goes on with the next statement.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // The destructor closes the file at the end of the function, so the bytes are flushed by the
    // time the caller opens a register on it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The statements that made a register of the first version of the program, with one request of
// Ana Paz Soto in `file`, its names indexed by the triggers of that version.
QStringList firstVersionStatements(const QString& file)
{
    // The order matters: the index table and its triggers exist before the two INSERTs, so
    // inserting the person also writes "ana paz soto" into personas_busqueda. The index keeps no
    // text of its own (content = 'personas'), hence the 'delete' rows that hand the old text back.
    // `file` is pasted between single quotes, so a path with an apostrophe would break the
    // statement.
    return {
        "CREATE TABLE solicitudes (id INTEGER PRIMARY KEY, archivo TEXT NOT NULL UNIQUE, anio INTEGER "
        "NOT NULL, paquete INTEGER NOT NULL, guardado TEXT NOT NULL, organismo TEXT NOT NULL, estudio "
        "INTEGER NOT NULL, solicitante TEXT NOT NULL, tramitador TEXT NOT NULL, tamano INTEGER NOT NULL, "
        "modificado INTEGER NOT NULL, personas INTEGER NOT NULL, documentos INTEGER NOT NULL)",
        "CREATE INDEX solicitudes_por_paquete ON solicitudes (anio, paquete)",
        "CREATE INDEX solicitudes_por_fecha ON solicitudes (guardado)",
        "CREATE TABLE personas (id INTEGER PRIMARY KEY, solicitud INTEGER NOT NULL REFERENCES "
        "solicitudes (id), orden INTEGER NOT NULL, numero TEXT NOT NULL, identificador TEXT NOT NULL, "
        "tipo TEXT NOT NULL, nombre TEXT NOT NULL, primer_apellido TEXT NOT NULL, segundo_apellido TEXT "
        "NOT NULL, documentos TEXT NOT NULL, cant_doc INTEGER NOT NULL, observaciones TEXT NOT NULL, "
        "comparece INTEGER NOT NULL, clave TEXT NOT NULL, busqueda TEXT NOT NULL)",
        "CREATE INDEX personas_por_solicitud ON personas (solicitud, orden)",
        "CREATE INDEX personas_por_clave ON personas (clave)",
        "CREATE VIRTUAL TABLE personas_busqueda USING fts5 (busqueda, content = 'personas', "
        "content_rowid = 'id', tokenize = 'trigram', columnsize = 0)",
        "CREATE TRIGGER personas_busqueda_alta AFTER INSERT ON personas BEGIN INSERT INTO "
        "personas_busqueda (rowid, busqueda) VALUES (new.id, new.busqueda); END",
        "CREATE TRIGGER personas_busqueda_baja AFTER DELETE ON personas BEGIN INSERT INTO "
        "personas_busqueda (personas_busqueda, rowid, busqueda) VALUES ('delete', old.id, old.busqueda); "
        "END",
        "CREATE TRIGGER personas_busqueda_cambio AFTER UPDATE ON personas BEGIN INSERT INTO "
        "personas_busqueda (personas_busqueda, rowid, busqueda) VALUES ('delete', old.id, old.busqueda); "
        "INSERT INTO personas_busqueda (rowid, busqueda) VALUES (new.id, new.busqueda); END",
        "INSERT INTO solicitudes VALUES (1, '" + file +
            "', 2024, 7, '2024-05-02T10:00:00.000', 'DIRECCIÓN PROVINCIAL DE CULTURA', 0, '', '', 1000, "
            "0, "
            "1, 3)",
        "INSERT INTO personas VALUES (109000000000063, 1, 0, '12', 'B123456', 'Pasaporte cubano', 'Ana', "
        "'Paz', 'Soto', '[\"2NACIM\"]', 3, '', 1, 'B123456', 'ana paz soto')",
    };
}

} // namespace

// Tests use the register only through the RequestRegister interface that the base class exposes as
// `reg`, which is why one body can serve both engines. What needs SQLite's own file goes in the
// plain TEST and TEST_F cases further down.
class RegisterTest : public registertest::EngineFixture
{
  protected:
    // Three requests over two years; José Pérez Núñez is sent twice.
    void recordThree()
    {
        // The year is not given, so it comes from the date of the save: the three requests become
        // 1 of 2024, 2 of 2024 and 1 of 2025. Each person carries the helper's two documents and a
        // count of 3, which the totals by package rely on.
        record("a.xls",
               requestOf(1, {person("José", "Pérez", "Núñez", "85010112345", reference::kCarneIdentidad),
                             person("María", "GARCÍA", "López", "B123456", reference::kPasaporteCubano)}),
               at(2024, 3, 5));
        // The three persons cover the kinds of match the searches tell apart: Pérez as first and
        // as second surname, a foreign passport, and an invoice number, which must not count as a
        // person sent before.
        record(
            "b.xls",
            requestOf(2, {person("Ana", "Pérez", "Ruiz", "90020254321", reference::kCarneIdentidad),
                          person("Juan Carlos", "Álvarez", "Pérez", "XK99887766", reference::kOtroPasaporte),
                          person("Luis", "Mora", "Gil", "123456", reference::kNumeroFactura)}),
            at(2024, 6, 10));
        // The same identifier and the same package number as in a.xls, but in another year: the
        // person is a repeat, the number is not.
        record("c.xls",
               requestOf(1, {person("José", "Pérez", "Núñez", "85010112345", reference::kCarneIdentidad)}),
               at(2025, 1, 10));
    }
};

// Every case of the fixture runs on both engines with the same expected rows.
INSTANTIATE_TEST_SUITE_P(Engines, RegisterTest,
                         ::testing::Values(registertest::Engine::Sqlite, registertest::Engine::Postgres),
                         registertest::engineName);

// The same three requests answer every search, so a wrong extra hit shows as clearly as a missing
// one.
TEST_P(RegisterTest, SearchFindsIdentifiersAndNamePartsWhateverTheAccentsAndCase)
{
    recordThree();
    struct Case {
        QString text;
        QStringList found; // "package:identifier", newest save first
    };
    // The expected lists show the order too. "perez" gives c.xls (January 2025) first, then the
    // two persons of b.xls (June 2024) in the order of the request, then a.xls (March 2024). Names
    // match anywhere in a word, identifiers only from their beginning, so "9887766" does not find
    // XK99887766.
    const std::vector<Case> cases = {
        {"perez", {"1:85010112345", "2:90020254321", "2:XK99887766", "1:85010112345"}},
        {"PÉREZ", {"1:85010112345", "2:90020254321", "2:XK99887766", "1:85010112345"}},
        {"  Núñez ", {"1:85010112345", "1:85010112345"}},
        {"garcia", {"1:B123456"}},
        {"B1234", {"1:B123456"}},   // a passport's letter and the first digits
        {"b123456", {"1:B123456"}}, // the whole passport, small letter
        {"850101", {"1:85010112345", "1:85010112345"}},
        {"9887766", {}}, // an identifier is found by its beginning
        {"xk998", {"2:XK99887766"}},
        {"jose 850", {"1:85010112345", "1:85010112345"}}, // a name and an identifier's beginning
        {"ana 850", {}},
        {"juan carlos", {"2:XK99887766"}},
        {"jose perez", {"1:85010112345", "1:85010112345"}}, // words from two fields
        {"ana ruiz", {"2:90020254321"}},
        {"ana garcia", {}},       // every word must be in the same person
        {"al", {"2:XK99887766"}}, // shorter than the index: the names are still searched
        {"xk", {"2:XK99887766"}},
        {"gi", {"2:123456"}},
        {"a_", {}}, // "_" and "%" are plain characters
        {"%", {}},
        {"pe\"rez", {}}, // a quote is no query syntax
        {"zzz", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        const reference::Result<std::vector<PersonHit>> result = reg.search(c.text);
        // The failure message is checked before the rows, so that a search that failed is not
        // mistaken for one that found nothing, which several cases expect.
        ASSERT_TRUE(result.ok()) << c.text.toStdString() << ": " << result.message().toStdString();
        EXPECT_EQ(identifiers(result.value), c.found) << c.text.toStdString();
    }
    // The second argument caps the number of hits: "perez" has four without it.
    EXPECT_EQ(reg.search(QStringLiteral("perez"), 2).value.size(), 2u);

    // One hit is turned into the text cells of a table row. The "12" is the Numero every person of
    // the fixture has, and the two documents are joined with a comma in the order they were given.
    const std::vector<PersonHit> hits = reg.search(QStringLiteral("B1234")).value;
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(personHitCells(hits.front()),
              (QStringList{"1", "2024", "05/03/2024 10:00", "DIRECCIÓN PROVINCIAL DE CULTURA", "12", "María",
                           "GARCÍA", "López", "B123456", "2NACIM,1ANTPEN", file("a.xls"), ""}));
    // Cells and column titles come from two functions; a field added to one and not to the other
    // would shift the table.
    EXPECT_EQ(personHitCells(hits.front()).size(), personHitColumns().size());
}

// An entry is identified by its file, not by its package number: the second record changes the
// number from 3 to 4 and still replaces the first.
TEST_P(RegisterTest, RecordingAFileAgainReplacesItsEntryWithEveryField)
{
    record("p.xls", requestOf(3, {person("Ana", "Pérez", "", "B123456", reference::kPasaporteCubano)}),
           at(2024, 3, 5));
    request::Request corrected =
        requestOf(4, {person("Rosa", "Díaz", "Vega", "85010112345", reference::kCarneIdentidad)});
    // From here the fields that the helper leaves at one fixed value get another one, so that a
    // column forgotten when replacing, or swapped with its neighbour, shows in the comparison
    // below.
    corrected.studyDocuments = true;
    corrected.persons[0].Observaciones = QStringLiteral("Trae el original; y dos \"copias\"");
    corrected.persons[0].Documentos = {QStringLiteral("1TITUNI"), QStringLiteral("2CERTNOTAS")};
    corrected.persons[0].Comparece = false;
    // Numero is text and not always a number; it must come back as written.
    corrected.persons[0].Numero = QStringLiteral("Poder");
    // The same file named another way.
    const QString error = reg.record(corrected, dir.path() + QStringLiteral("/./otra/../p.xls"),
                                     at(2024, 3, 6, 15), {4321, 987654321})
                              .message();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    // One entry, not two, proves that both spellings of the path were reduced to the same one. The
    // folder "otra" is not created by the test, so the reduction cannot depend on the path's parts
    // existing on disk.
    EXPECT_EQ(reg.requestCount().value, 1);
    // The persons of the replaced entry must go with it, out of the identifier look-up as well as
    // out of the names index.
    EXPECT_TRUE(reg.search(QStringLiteral("B123456")).value.empty());
    EXPECT_EQ(identifiers(reg.search(QStringLiteral("díaz")).value), QStringList{"4:85010112345"});
    // This is the register's own requestOf, which reads an entry back by its file, not the
    // fixture's function that builds a request. The result may be ok and still hold no value, when
    // the file has no entry, so both are checked.
    const reference::Result<std::optional<RegisteredRequest>> stored = reg.requestOf(file("p.xls"));
    ASSERT_TRUE(stored.ok() && stored.value);
    request::Request expected = corrected;
    expected.packageYear = 2024; // from the date of the save
    EXPECT_EQ(stored.value->request, expected);
    EXPECT_EQ(stored.value->savedAt, at(2024, 3, 6, 15));
    // The stamp comes back exactly as the caller passed it, although it does not describe the real
    // p.xls, which is empty.
    EXPECT_EQ(stored.value->stamp, (FileStamp{4321, 987654321}));
    // The entry keeps the plain form of the path, not the roundabout one it was last recorded
    // with.
    EXPECT_EQ(stored.value->file, file("p.xls"));
    EXPECT_EQ(reg.stampOf(file("p.xls")).value, (FileStamp{4321, 987654321}));
    // A file never recorded gives no stamp.
    EXPECT_FALSE(reg.stampOf(file("q.xls")).value);
}

// A request of the most persons a request holds, recorded in one statement: every field of every
// person comes back in the request's order, values that look like SQL or like the statement's own
// placeholders stay plain text, and each person is found on its own. Recorded twice in the same
// second (another file), the persons' ids do not collide.
TEST_P(RegisterTest, AFullRequestIsRecordedWholeWithEveryPersonInItsOrder)
{
    std::vector<request::TDatos> persons;
    for (int i = 0; i < request::kMaxPersons; ++i) {
        // Names tell the persons apart by letters: a word with a digit is an identifier's.
        const QString tag = QString(QChar(u'a' + i / 10)) + QChar(u'a' + i % 10);
        // The second surname is empty for even persons and full of quotes, LIKE wildcards and a
        // backslash for odd ones, so both an empty value and one that needs escaping pass through
        // the same statement.
        request::TDatos d = person(QStringLiteral("Zoë") + tag, QStringLiteral("O'Ñúñez-") + tag,
                                   i % 2 ? QStringLiteral("de \"la\" %_\\") + tag : QString(),
                                   QStringLiteral("XQ%1").arg(700000 + i), reference::kOtroPasaporte,
                                   {QStringLiteral("%1NACIM").arg(i % 3 + 1)});
        d.Numero = QStringLiteral("%1").arg(i + 1);
        // The count cycles through 1, 2 and 3 in step with the digit at the front of the document
        // code; person 4 (i = 4) has "2NACIM" and 2.
        d.CantDoc = i % 3 + 1;
        d.Comparece = i % 2 == 0;
        // The first person's text starts ":id1, :solicitud0'); DELETE". Were values pasted into
        // the statement, or placeholders replaced one after another, the text would be altered or
        // the quote would end the value early.
        d.Observaciones = QStringLiteral(":id%1, :solicitud0'); DELETE FROM personas; --").arg(i + 1);
        persons.push_back(d);
    }
    // The year is given here, unlike in most requests of these tests, so the stored request can be
    // compared with `full` without filling anything in.
    const request::Request full = requestOf(7, persons, 2024);
    record("full.xls", full, at(2024, 4, 2));
    // The same persons at the same save time under another file and number: only the ids, the file
    // and the package tell the two sets apart.
    record("again.xls", requestOf(8, persons, 2024), at(2024, 4, 2));

    const auto stored = reg.requestOf(file("full.xls"));
    ASSERT_TRUE(stored.ok() && stored.value) << stored.message().toStdString();
    EXPECT_EQ(stored.value->request, full);
    EXPECT_EQ(reg.requestOf(file("again.xls")).value->request.persons, persons);

    // The limit must be at least 2 * kMaxPersons or the count below would be cut. "ñuñez" is found
    // inside "O'Ñúñez-aa" because accents and the apostrophe are dropped and names match in the
    // middle of a word.
    const auto all = reg.search(QStringLiteral("ñuñez"), 1000);
    ASSERT_TRUE(all.ok()) << all.message().toStdString();
    ASSERT_EQ(all.value.size(), 2u * request::kMaxPersons);
    // Both requests hold equal persons, so this checks the order within the first request
    // returned, whichever of the two it is.
    for (int i = 0; i < request::kMaxPersons; ++i)
        EXPECT_EQ(all.value[static_cast<std::size_t>(i)].person, persons[static_cast<std::size_t>(i)]) << i;
    // Person 17 is tagged 'a' + 1 and 'a' + 7, that is "bh", and has the identifier XQ700017. Two
    // hits, one for each file, show that no neighbour of the same statement was indexed under
    // these words.
    const auto one = reg.search(QStringLiteral("zoebh xq700017"));
    ASSERT_EQ(one.value.size(), 2u);
    EXPECT_EQ(one.value[0].person, persons[17]);
    // With equal save times the request recorded last comes first.
    EXPECT_EQ(one.value[0].packageNumber, 8);
    EXPECT_EQ(one.value[1].packageNumber, 7);
}

// The index must be right for every reader of a shared register at the moment of a search, however
// many writes came since the last one and whoever made them.
TEST_P(RegisterTest, TheNamesIndexFollowsEveryReplacementAndAnotherCopysRecords)
{
    record("p.xls", requestOf(3, {person("Ana", "Pérez", "", "B123456", reference::kPasaporteCubano)}),
           at(2024, 3, 5));
    // Searching now makes sure that Ana Pérez can be found before she is corrected; the empty
    // results later then mean that she was taken out, not that she never got in.
    EXPECT_EQ(identifiers(reg.search(QStringLiteral("pérez")).value), QStringList{"3:B123456"});
    // Corrected twice before anyone searches again.
    record("p.xls", requestOf(3, {person("Rosa", "Díaz", "", "B123456", reference::kPasaporteCubano)}),
           at(2024, 3, 6));
    // Rosa Díaz was never searched for while she was stored. Her names must leave no trace all the
    // same, though they were replaced before any search asked for them.
    record("p.xls", requestOf(3, {person("Elena", "Vidal", "", "B123456", reference::kPasaporteCubano)}),
           at(2024, 3, 7));
    // Another copy of the program, sharing the register, records a request of its own.
    const std::unique_ptr<RequestRegister> other = another();
    // Pérez is now a first name in the other copy's request, so "perez" must move from package 3
    // to package 9.
    ASSERT_TRUE(
        other
            ->record(requestOf(9, {person("Pérez", "Otero", "", "C654321", reference::kPasaporteCubano)}),
                     file("q.xls"), at(2024, 3, 8), {})
            .ok());
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"perez", {"9:C654321"}}, {"rosa", {}}, {"diaz", {}}, {"elena vidal", {"3:B123456"}},
        {"otero", {"9:C654321"}},
    };
    // Each text is asked of both copies: `reg` must see what `other` wrote, and `other` what `reg`
    // had written before it was opened.
    for (const auto& [text, found] : cases) {
        EXPECT_EQ(identifiers(reg.search(text).value), found) << text.toStdString();
        EXPECT_EQ(identifiers(other->search(text).value), found) << text.toStdString();
    }
    // Bringing the index up to date once more, right after the searches, is no error.
    EXPECT_TRUE(reg.updateSearchIndex().ok());
}

// Each row is flattened to "number dd/MM persons/documents file warning", so that order, totals
// and warnings are compared in one go.
TEST_P(RegisterTest, PackagesOfAYearCountPersonsAndDocumentsAndCarryTheWarnings)
{
    recordThree();
    // Number 2 for the second time in 2024, and saved before b.xls: both rows must carry the
    // warning, the older save first.
    record("d.xls", requestOf(2, {person("Eva", "Sol", "", "C654321", reference::kPasaporteCubano)}),
           at(2024, 2, 1));
    // Number 5 after 2 leaves 3 and 4 missing. It has no persons, and must still be listed, with
    // 0/0.
    record("e.xls", requestOf(5, {}), at(2024, 7, 1));
    // A package saved on the last day of the year but numbered in the next.
    record("f.xls", requestOf(9, {}, 2025), at(2024, 12, 31));

    const reference::Result<std::vector<PackageRow>> year = reg.packagesOfYear(2024);
    ASSERT_TRUE(year.ok()) << year.message().toStdString();
    QStringList rows;
    for (const PackageRow& row : year.value) {
        rows << QStringLiteral("%1 %2 %3/%4 %5 %6")
                    .arg(row.number)
                    .arg(row.savedAt.toString(QStringLiteral("dd/MM")))
                    .arg(row.persons)
                    .arg(row.documents)
                    .arg(QFileInfo(row.file).fileName(), row.warning);
    }
    // Rows go by package number and then by date of save. Documents are the sum of the persons'
    // counts: a.xls has two persons with 3 each, so 2/6. The warning about a gap stands on the
    // package that follows it. A row without a warning ends in a blank, from the format.
    EXPECT_EQ(rows, (QStringList{"1 05/03 2/6 a.xls ", "2 01/02 1/3 d.xls Número repetido",
                                 "2 10/06 3/9 b.xls Número repetido",
                                 "5 01/07 0/0 e.xls Faltan los paquetes 3 y 4"}));
    // c.xls, dated by its save, and f.xls, whose own year wins over its save in December 2024.
    EXPECT_EQ(reg.packagesOfYear(2025).value.size(), 2u);
    EXPECT_TRUE(reg.packagesOfYear(2023).value.empty());
}

// The look-up takes an identifier, the earliest save that counts and, optionally, a file to leave
// out; it answers with the newest entry that fits, or with none.
TEST_P(RegisterTest, APersonSentBeforeIsFoundByIdentifierWithinTheTimeAsked)
{
    recordThree();
    const QString jose = QStringLiteral("85010112345");
    // The newest sending.
    auto found = reg.personSentBefore(jose, at(2024, 1, 1));
    ASSERT_TRUE(found.ok() && found.value);
    // a.xls and c.xls both have number 1, so the year and the file are what prove that the newer
    // one was returned.
    EXPECT_EQ(found.value->packageNumber, 1);
    EXPECT_EQ(found.value->year, 2025);
    EXPECT_EQ(found.value->file, file("c.xls"));
    EXPECT_EQ(found.value->person.Documentos, (QStringList{"2NACIM", "1ANTPEN"}));
    EXPECT_EQ(found.value->person.Nombre, QStringLiteral("José"));
    EXPECT_EQ(found.value->person.SegundoApellido, QStringLiteral("Núñez"));
    EXPECT_EQ(found.value->organisation, QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
    // Not counting the request on screen, opened from c.xls: the older one.
    found = reg.personSentBefore(jose, at(2024, 1, 1), file("c.xls"));
    ASSERT_TRUE(found.value);
    // Leaving c.xls out must uncover the older sending, not end the look-up with no answer.
    EXPECT_EQ(found.value->file, file("a.xls"));
    EXPECT_EQ(found.value->savedAt, at(2024, 3, 5));
    // Too long ago.
    EXPECT_FALSE(reg.personSentBefore(jose, at(2024, 3, 6), file("c.xls")).value);
    // The passport's letter in either case, blanks around it.
    found = reg.personSentBefore(QStringLiteral(" b123456 "), at(2024, 1, 1));
    // The identifier is trimmed and its case ignored before comparing, as it is in a search.
    ASSERT_TRUE(found.value);
    EXPECT_EQ(found.value->person.TipoIdentif, reference::kPasaporteCubano);
    // Invoice numbers may repeat; a part of an identifier is another identifier.
    EXPECT_FALSE(reg.personSentBefore(QStringLiteral("123456"), at(2024, 1, 1)).value);
    // Ten of the eleven digits: unlike a search, this look-up wants the whole identifier.
    EXPECT_FALSE(reg.personSentBefore(QStringLiteral("8501011234"), at(2024, 1, 1)).value);
    // An empty identifier matches nobody; otherwise persons without one would all warn about each
    // other.
    EXPECT_FALSE(reg.personSentBefore(QString(), at(2024, 1, 1)).value);
}

// The file left out is the one being saved, since saving a workbook again under its own number is
// no repetition.
TEST_P(RegisterTest, APackageNumberUsedInTheYearIsFoundInAnotherFileOnly)
{
    recordThree();
    auto used = reg.packageUsed(2024, 2);
    ASSERT_TRUE(used.ok() && used.value);
    EXPECT_EQ(used.value->file, file("b.xls"));
    EXPECT_EQ(used.value->savedAt, at(2024, 6, 10));
    EXPECT_FALSE(reg.packageUsed(2024, 2, file("b.xls")).value); // saving b.xls again
    EXPECT_FALSE(reg.packageUsed(2024, 3).value);
    // a.xls has number 1 as well, but in 2024; leaving it out changes nothing for 2025, where
    // c.xls is the one using the number.
    used = reg.packageUsed(2025, 1, file("a.xls"));
    ASSERT_TRUE(used.value);
    EXPECT_EQ(used.value->file, file("c.xls"));
}

TEST_P(RegisterTest, TheNumbersOfAYearAreEachGivenOnce)
{
    recordThree();
    record("d.xls", requestOf(7, {}), at(2024, 8, 1));
    record("e.xls", requestOf(2, {}), at(2024, 9, 1)); // a number saved twice
    // In ascending order, with the repeated 2 given once and the gap between 2 and 7 left as it
    // is.
    EXPECT_EQ(reg.packageNumbersOfYear(2024).value, (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(reg.packageNumbersOfYear(2025).value, (std::vector<int>{1}));
    EXPECT_TRUE(reg.packageNumbersOfYear(2023).value.empty());
    // After close() the answer must be a failure. An empty list would read as a year in which no
    // number is taken.
    reg.close();
    EXPECT_FALSE(reg.packageNumbersOfYear(2024).ok());
}

// SQLite takes a file of zero bytes for a new database, so this is the path of a first start, not
// that of a damaged file.
TEST(RegisterFile, AnEmptyFileIsMigratedToTheCurrentSchema)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(RequestRegister::kFileName);
    writeFile(path, QByteArray());
    {
        // The block closes the register before its version is read through another connection and
        // before it is opened a second time.
        SqliteRegister reg;
        const reference::Result<registry::OpenedRegister> opened = reg.open(dir.path());
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        // An empty file is used where it stands, not set aside as unreadable.
        EXPECT_TRUE(opened.value.setAside.isEmpty());
        EXPECT_EQ(reg.path(), path);
        ASSERT_TRUE(
            reg.record(requestOf(1, {person("Ana", "Paz", "", "B123456", reference::kPasaporteCubano)}),
                       dir.filePath("a.xls"), at(2024, 1, 2), {})
                .ok());
    }
    EXPECT_EQ(schemaVersion(path), SqliteRegister::kSchemaVersion);
    // Opened again, nothing is migrated twice and nothing is lost.
    SqliteRegister again;
    ASSERT_TRUE(again.open(dir.path()).ok());
    EXPECT_EQ(identifiers(again.search("paz").value), QStringList{"1:B123456"});
    // Neither of the two openings left a set-aside file behind.
    EXPECT_EQ(QDir(dir.path()).entryList({"Registro.sqlite.ilegible-*"}, QDir::Files), QStringList());
}

// A register written by the first version of the program, whose triggers indexed the names
// inside every write: it is taken to the current version with its index whole.
TEST(RegisterFile, AFirstVersionRegisterKeepsItsIndexAndFollowsLaterChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(RequestRegister::kFileName);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // The tables are made by hand, statement by statement, because the program's own code
        // creates the current schema and could not produce this older file.
        QStringList statements = firstVersionStatements(dir.filePath("a.xls"));
        // SQLite gives a new file the version 0, so without this line the register would look like
        // one with no schema yet.
        statements << "PRAGMA user_version = 1";
        QSqlQuery q(db);
        // One at a time, as Qt's SQLite driver refuses several statements in a single exec.
        for (const QString& statement : statements)
            ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    SqliteRegister reg;
    const reference::Result<registry::OpenedRegister> opened = reg.open(dir.path());
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    EXPECT_EQ(schemaVersion(path), SqliteRegister::kSchemaVersion);
    // Ana was indexed by the old triggers; the migration must not lose her nor index her twice.
    EXPECT_EQ(identifiers(reg.search(QStringLiteral("paz soto")).value), QStringList{"7:B123456"});
    // The same file, number and identifier with another name: only the names index can tell the
    // old person from the new one.
    ASSERT_TRUE(
        reg.record(requestOf(7, {person("Luz", "Mar", "", "B123456", reference::kPasaporteCubano)}, 2024),
                   dir.filePath("a.xls"), at(2024, 5, 3), {})
            .ok());
    // If the old words stayed in the index, they would still lead to this row, which now belongs
    // to Luz Mar.
    EXPECT_TRUE(reg.search(QStringLiteral("paz soto")).value.empty());
    EXPECT_EQ(identifiers(reg.search(QStringLiteral("luz mar")).value), QStringList{"7:B123456"});
}

// Punctuation is dropped from the stored keys and from the text searched alike, so either side may
// have it or lack it.
TEST_P(RegisterTest, ApostrophesHyphensAndDotsAreIgnoredLikeAccentsAndCase)
{
    // Both the straight and the typographic apostrophe appear, a hyphen in a surname and one in an
    // identifier, and an abbreviation with its dot.
    record(
        "a.xls",
        requestOf(3, {person("José", "O'Farrill", "García-López", "85010112345", reference::kCarneIdentidad),
                      person("Ma. Teresa", "D’Angelo", "Ruiz", "B123456", reference::kPasaporteCubano),
                      person("Luis", "Gil", "Mora", "XK-998877", reference::kOtroPasaporte)}),
        at(2024, 3, 5));
    struct Case {
        QString text;
        QStringList found;
    };
    // "García-López" is found as two words and as one joined word. "o'f" is left as "of", two
    // letters, too few for an index of three-letter pieces, and must still be found. "'-." is left
    // empty and finds nobody. "farrill" and "gil" belong to different persons, so together they
    // find none.
    const std::vector<Case> cases = {
        {"ofarrill", {"3:85010112345"}},
        {"O'Farrill", {"3:85010112345"}},
        {"o’farr", {"3:85010112345"}},
        {"garcia lopez", {"3:85010112345"}}, // the words of a hyphenated surname, as before
        {"garcia-lopez", {"3:85010112345"}},
        {"garcialopez", {"3:85010112345"}},
        {"dangelo", {"3:B123456"}},
        {"ma teresa", {"3:B123456"}},
        {"ma. teresa", {"3:B123456"}},
        {"xk998", {"3:XK-998877"}}, // an identifier's hyphen is ignored too
        {"xk-99", {"3:XK-998877"}},
        {"o'f", {"3:85010112345"}}, // shorter than the index once the apostrophe is left out
        {"'-.", {}},
        {"farrill gil", {}},
    };
    for (const Case& c : cases) {
        const reference::Result<std::vector<PersonHit>> result = reg.search(c.text);
        ASSERT_TRUE(result.ok()) << c.text.toStdString() << ": " << result.message().toStdString();
        EXPECT_EQ(identifiers(result.value), c.found) << c.text.toStdString();
    }
}

// A register of the previous version kept its keys with the punctuation: opening it computes them
// again and makes the index again, in one go, with every row kept; a person the previous version
// left waiting for the index is found too.
TEST(RegisterFile, ASecondVersionRegisterIsRekeyedWithEveryRowKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(RequestRegister::kFileName);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v2"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QStringList statements = firstVersionStatements(dir.filePath("a.xls"));
        // The program's own step from the first version to the second is applied, which gives a
        // real second-version file without repeating its statements here.
        statements << sqliteSchemaStep(2);
        // Rita is inserted after that step, when the names are no longer indexed inside the write,
        // and with both keys still holding their punctuation. The doubled quotes are SQL's way to
        // write O'Farrill.
        statements
            << "INSERT INTO solicitudes VALUES (2, '" + dir.filePath("b.xls") +
                   "', 2024, 8, '2024-05-03T10:00:00.000', 'DIRECCIÓN PROVINCIAL DE CULTURA', 0, '', "
                   "'', 1000, 0, 1, 1)"
            << "INSERT INTO personas VALUES (109000100000063, 2, 0, '3', 'B-654321', 'Pasaporte cubano', "
               "'Rita', 'O''Farrill', 'García-López', '[\"1NACIM\"]', 1, '', 1, 'B-654321', "
               "'rita o''farrill garcia-lopez')"
            << "PRAGMA user_version = 2";
        QSqlQuery q(db);
        for (const QString& statement : statements)
            ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v2"));

    SqliteRegister reg;
    const reference::Result<registry::OpenedRegister> opened = reg.open(dir.path());
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    EXPECT_EQ(schemaVersion(path), SqliteRegister::kSchemaVersion);
    EXPECT_EQ(reg.requestCount().value, 2);
    // The stored key was "rita o'farrill garcia-lopez", which does not contain "ofarrill": the hit
    // proves that the key was computed again and that the index was built from the new one.
    EXPECT_EQ(identifiers(reg.search(QStringLiteral("ofarrill")).value), QStringList{"8:B-654321"});
    EXPECT_EQ(identifiers(reg.search(QStringLiteral("garcialopez rita")).value), QStringList{"8:B-654321"});
    // The row indexed under the first version survives both changes of schema.
    EXPECT_EQ(identifiers(reg.search(QStringLiteral("paz soto")).value), QStringList{"7:B123456"});
    // The identifier's key was computed again as well: "B-654321" is now found by "b654".
    EXPECT_EQ(identifiers(reg.search(QStringLiteral("b654")).value), QStringList{"8:B-654321"});
    // The person's own fields are as they were.
    const auto rita = reg.requestOf(dir.filePath("b.xls")).value;
    ASSERT_TRUE(rita);
    ASSERT_EQ(rita->request.persons.size(), 1u);
    // Only the keys lose their punctuation; what the user typed is never rewritten.
    EXPECT_EQ(rita->request.persons[0].PrimerApellido, QStringLiteral("O'Farrill"));
    EXPECT_EQ(rita->request.persons[0].Identificador, QStringLiteral("B-654321"));
    // The person already sent is recognised whatever the hyphen.
    const auto sent = reg.personSentBefore(QStringLiteral("B654321"), at(2024, 1, 1));
    ASSERT_TRUE(sent.ok() && sent.value);
    EXPECT_EQ(sent.value->packageNumber, 8);
    // The index follows later changes.
    ASSERT_TRUE(reg.remove(dir.filePath("b.xls")).ok());
    EXPECT_TRUE(reg.search(QStringLiteral("ofarrill")).value.empty());
    EXPECT_EQ(reg.requestCount().value, 1);
}

// The register's files on disk: SQLite's alone.
class RegisterFileTest : public registertest::RegisterFixture
{
};

// The register's files deleted, or a backup restored over it, while the program has it open: the
// next write goes to the file now at the path, never to the one nobody will see again, and the
// program is told once each time.
TEST_F(RegisterFileTest, ARegisterDeletedOrReplacedWhileOpenIsWrittenAtItsPath)
{
    QStringList told;
    // The handler holds a reference to `told`, a local, while `reg` belongs to the fixture and
    // outlives it: nothing may trigger the handler after the body of the test ends.
    reg.setReplacedHandler([&told](const QString& message) { told << message; });
    // All requests here share the name and the package number, so "paz" finds every one that is in
    // the file, and the identifiers tell which ones those are.
    const auto one = [](const char* identifier) {
        return requestOf(
            1, {person("Ana", "Paz", "", QString::fromLatin1(identifier), reference::kPasaporteCubano)});
    };
    record("a.xls", one("B111111"), at(2024, 1, 2));
    EXPECT_TRUE(reg.stillAtPath());

    const QString path = reg.path();
    // The pattern also takes any side files SQLite keeps next to the register. Deleting files that
    // are still open works on POSIX systems, where the open handle goes on pointing at the deleted
    // file.
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("Registro.sqlite*")}))
        ASSERT_TRUE(QFile::remove(dir.filePath(name)));
    // The open connection would still accept writes, into a file without a name; only comparing
    // with the path reveals it.
    EXPECT_FALSE(reg.stillAtPath());
    // The write has to notice the loss, open a new register at the path, tell the handler and then
    // record, all within this one call.
    record("b.xls", one("B222222"), at(2024, 1, 3));
    EXPECT_EQ(told, QStringList{RequestRegister::replacedMessage(path)});
    EXPECT_EQ(told[0], QStringLiteral("El registro de solicitudes %1 fue borrado o reemplazado mientras el "
                                      "programa estaba abierto: se abrió de nuevo.")
                           .arg(path));
    EXPECT_TRUE(reg.stillAtPath());
    record("c.xls", one("B333333"), at(2024, 1, 4));
    EXPECT_EQ(told.size(), 1) << "told once";
    {
        // A second register reads what is really at the path: b.xls and c.xls. The entry of a.xls
        // went with the deleted file.
        SqliteRegister other;
        ASSERT_TRUE(other.open(dir.path()).ok());
        EXPECT_EQ(other.requestCount().value, 2);
        EXPECT_EQ(identifiers(other.search(QStringLiteral("paz")).value),
                  (QStringList{"1:B333333", "1:B222222"}));
    }

    // A backup restored over it (a file put in its place).
    QTemporaryDir backupDir;
    {
        // Built in a folder of its own and closed at the end of the block, so that the file copied
        // next is complete.
        SqliteRegister backup;
        ASSERT_TRUE(backup.open(backupDir.path()).ok());
        ASSERT_TRUE(backup.record(one("B999999"), file("x.xls"), at(2023, 12, 1), {}).ok());
    }
    // The copy goes first into the register's own folder, so that the rename stays inside one file
    // system.
    const QString restored = dir.filePath(QStringLiteral("restaurado.sqlite"));
    ASSERT_TRUE(QFile::copy(backupDir.filePath(RequestRegister::kFileName), restored));
    // std::rename replaces an existing file on POSIX systems, while QFile::rename refuses to; the
    // path is never without a file, so this differs from the deletion above.
    ASSERT_EQ(std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_FALSE(reg.stillAtPath());
    record("d.xls", one("B444444"), at(2024, 1, 5));
    EXPECT_EQ(told.size(), 2);
    // The backup's entry and the new one, and nothing from the file that was replaced: the
    // restored register is continued as it is, not merged.
    EXPECT_EQ(identifiers(reg.search(QStringLiteral("paz")).value), (QStringList{"1:B444444", "1:B999999"}));
}

// Opening succeeds in each case: the unreadable file is renamed, a new register takes its place,
// and the result tells where the old one went and why.
TEST(RegisterFile, AFileThatIsNoReadableRegisterIsSetAsideAndANewOneStarted)
{
    // A whole register, cut to half its length.
    QTemporaryDir source;
    {
        SqliteRegister full;
        ASSERT_TRUE(full.open(source.path()).ok());
        // 60 requests of 30 persons make the file large enough for a cut at half its length to
        // remove whole pages.
        for (int n = 1; n <= 60; ++n) {
            std::vector<request::TDatos> persons;
            for (int k = 0; k < 30; ++k)
                persons.push_back(person("Nombre", "Apellido", QString::number(k),
                                         QStringLiteral("85%1").arg(n * 100 + k, 9, 10, QLatin1Char('0')),
                                         reference::kCarneIdentidad));
            ASSERT_TRUE(full.record(requestOf(n, persons), source.filePath(QStringLiteral("%1.xls").arg(n)),
                                    at(2024, 1, 1), {})
                            .ok());
        }
    }
    // Read only after the block has closed the register, so the bytes are those of a finished
    // file.
    const QByteArray whole = contentOf(source.filePath(RequestRegister::kFileName));
    ASSERT_GT(whole.size(), 64 * 1024);

    struct Case {
        const char* what;
        QByteArray bytes;
        QString reason;
    };
    // A fixed formula gives the same bytes on every run. They begin 0, 138, so they cannot be
    // taken for the text that opens every SQLite file.
    QByteArray garbage(5000, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919) % 251);
    // The first two do not start as an SQLite file does, hence "no es una base de datos". The
    // others keep a genuine start but are shorter than it promises. Adding 100 to the half makes
    // the cut fall inside a page, and 100 bytes is exactly the length of SQLite's header.
    const std::vector<Case> cases = {
        {"garbage", garbage, QStringLiteral("no es una base de datos")},
        {"text", QByteArrayLiteral("Paquete;Fecha\r\n1;05/03/2024\r\n"),
         QStringLiteral("no es una base de datos")},
        {"cut short", whole.left(whole.size() / 2), QStringLiteral("el archivo está cortado")},
        {"cut mid-page", whole.left(whole.size() / 2 + 100), QStringLiteral("el archivo está cortado")},
        {"header only", whole.left(100), QStringLiteral("el archivo está cortado")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(RequestRegister::kFileName);
        writeFile(path, c.bytes);
        SqliteRegister reg;
        const reference::Result<registry::OpenedRegister> opened = reg.open(dir.path());
        // A damaged register is no failure for the caller; that there was one shows only in
        // setAside.
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        ASSERT_FALSE(opened.value.setAside.isEmpty());
        EXPECT_TRUE(opened.value.setAside.startsWith(path + QStringLiteral(".ilegible-")));
        EXPECT_EQ(contentOf(opened.value.setAside), c.bytes); // kept byte for byte
        EXPECT_EQ(opened.value.setAsideReason, c.reason);
        EXPECT_EQ(opened.value.setAsideMessage(),
                  QStringLiteral("El registro %1 no se podía leer (%2); se guardó como %3 y se empezó un "
                                 "registro nuevo.")
                      .arg(path, c.reason, opened.value.setAside));
        // The new register works.
        EXPECT_EQ(reg.requestCount().value, 0);
        // The new register can be written to, not just read.
        EXPECT_TRUE(reg.record(requestOf(1, {}), dir.filePath("a.xls"), at(2024, 1, 1), {}).ok());
        EXPECT_EQ(reg.requestCount().value, 1);
    }
}

// An older program must not touch a register whose schema it does not know: no migration, no
// setting aside, no new file.
TEST(RegisterFile, ARegisterOfALaterVersionIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(RequestRegister::kFileName);
    {
        SqliteRegister reg;
        ASSERT_TRUE(reg.open(dir.path()).ok());
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("futuro"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // Only the version number changes. The tables are the current ones, so the refusal can
        // come from nothing but the number.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("futuro"));
    // Taken after the last connection is closed, so a later difference could come only from the
    // attempt to open it.
    const QByteArray before = contentOf(path);

    SqliteRegister reg;
    const reference::Result<registry::OpenedRegister> opened = reg.open(dir.path());
    // A kind of its own lets the caller tell this case from a damaged file without reading the
    // message.
    EXPECT_EQ(opened.kind(), reference::FailureKind::Newer);
    EXPECT_EQ(opened.message(),
              QStringLiteral("No se pudo abrir el registro %1: es de una versión más nueva del "
                             "programa.")
                  .arg(path));
    EXPECT_TRUE(opened.value.setAside.isEmpty());
    EXPECT_FALSE(reg.isOpen());
    EXPECT_EQ(contentOf(path), before);
    // A closed register says so rather than failing quietly.
    EXPECT_FALSE(reg.record(requestOf(1, {}), dir.filePath("a.xls"), at(2024, 1, 1), {}).ok());
    EXPECT_FALSE(reg.search(QStringLiteral("ana")).ok());
}

// A write that runs out of space must fail with a clear message, leave the earlier entries
// readable and not make the next start take the register for a damaged one.
TEST(RegisterFile, AFullDiskCostsTheRecordButNotTheRegister)
{
    SmallFileSystem disk(512);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs the superuser";
    SqliteRegister reg;
    ASSERT_TRUE(reg.open(disk.path()).ok());
    // Recorded while there is still room; this is the entry that has to survive.
    ASSERT_TRUE(reg.record(requestOf(1, {person("Ana", "Paz", "", "B123456", reference::kPasaporteCubano)}),
                           disk.path("1.xls"), at(2024, 1, 2), {})
                    .ok());
    ASSERT_TRUE(disk.fill());

    // Thirty persons with long names to each request, so that the space left inside the register's
    // file is used up after a few of them.
    std::vector<request::TDatos> persons;
    for (int k = 0; k < 30; ++k)
        persons.push_back(person(QStringLiteral("Nombre largo %1").arg(k), "Apellido", "Otro",
                                 QStringLiteral("850101%1").arg(10000 + k), reference::kCarneIdentidad));
    reference::Result<> recorded;
    // The loop stops at the first failure, since that is the result to examine. Some requests may
    // still fit, so the number that fails is not fixed; the upper bound only keeps the loop from
    // running on if none does.
    for (int n = 2; n < 40 && recorded.ok(); ++n)
        recorded =
            reg.record(requestOf(n, persons), disk.path(QStringLiteral("%1.xls").arg(n)), at(2024, 1, 3), {});
    EXPECT_EQ(recorded.kind(), reference::FailureKind::Io);
    EXPECT_EQ(recorded.message(),
              QStringLiteral("No se pudo anotar la solicitud en el registro: no queda espacio en el disco."));
    // What was recorded before stays, and the register still answers.
    const auto found = reg.search(QStringLiteral("paz"));
    ASSERT_TRUE(found.ok()) << found.message().toStdString();
    EXPECT_EQ(identifiers(found.value), QStringList{"1:B123456"});
    // Closed before the filler is removed, so the register is opened again from what is on the
    // disk and not from what the connection remembered.
    reg.close();
    QFile::remove(disk.path(QStringLiteral(".filler")));
    SqliteRegister again;
    const reference::Result<registry::OpenedRegister> reopened = again.open(disk.path());
    ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
    EXPECT_TRUE(reopened.value.setAside.isEmpty());
    // One at least, not exactly one: the requests that fitted before the disk was full are kept
    // too.
    EXPECT_GE(again.requestCount().value, 1);
}

// The order follows the date of the save, with the order of recording deciding only between equal
// dates.
TEST_P(RegisterTest, NewestSaveComesFirstWhateverTheOrderOfRecording)
{
    // An old workbook added from a folder after newer saves, and two saves in one millisecond.
    const QDateTime same = at(2024, 5, 1);
    record("nuevo.xls", requestOf(3, {person("Ana", "Sol", "", "A000003", reference::kPasaporteCubano)}),
           same);
    record("viejo.xls",
           requestOf(1, {person("Ana", "Sol", "", "A000001", reference::kPasaporteCubano),
                         person("Ana", "Luna", "", "A000011", reference::kPasaporteCubano)}),
           at(2023, 2, 1));
    record("gemelo.xls", requestOf(4, {person("Ana", "Sol", "", "A000004", reference::kPasaporteCubano)}),
           same);
    record("medio.xls", requestOf(2, {person("Ana", "Sol", "", "A000002", reference::kPasaporteCubano)}),
           at(2023, 9, 1));
    // The three texts take different ways through the search: a name long enough for the index,
    // one too short for it, and the beginning of an identifier. All must sort alike: 4 before 3
    // (same instant, recorded later), then 2, then the two persons of 1 in the request's order.
    for (const QString& text : {QStringLiteral("ana"), QStringLiteral("an"), QStringLiteral("a0000")}) {
        const auto found = reg.search(text);
        ASSERT_TRUE(found.ok()) << found.message().toStdString();
        EXPECT_EQ(identifiers(found.value),
                  (QStringList{"4:A000004", "3:A000003", "2:A000002", "1:A000001", "1:A000011"}))
            << text.toStdString();
    }
}

// Another program holding the register's write lock makes a write fail as busy (a caller may try
// again later), while reads go on.
TEST(RegisterFile, AWriteWhileAnotherProgramHoldsTheRegisterIsBusy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SqliteRegister reg;
    // A short wait, set before opening, keeps the test from standing still for as long as a real
    // user's write would wait.
    reg.setBusyTimeout(50);
    ASSERT_TRUE(reg.open(dir.path()).ok());
    const QString lockName = QStringLiteral("otro programa");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        other.setDatabaseName(dir.filePath(RequestRegister::kFileName));
        ASSERT_TRUE(other.open());
        // BEGIN IMMEDIATE takes the write lock at once, without changing anything, as a program in
        // the middle of a write would hold it.
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
        const reference::Result<> recorded =
            reg.record(requestOf(1, {}), dir.filePath("a.xls"), at(2024, 1, 1), {});
        EXPECT_EQ(recorded.kind(), reference::FailureKind::Busy) << recorded.message().toStdString();
        // Asked while the lock is still held: a lock for writing does not stop readers.
        EXPECT_TRUE(reg.requestCount().ok());
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(lockName);
    // The very same record goes through once the lock is released, so the failed attempt left
    // nothing half done and the register needs no reopening.
    EXPECT_TRUE(reg.record(requestOf(1, {}), dir.filePath("a.xls"), at(2024, 1, 1), {}).ok());
}
