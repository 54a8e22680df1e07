// Reading request workbooks saved by LibreOffice, xlwt, Apache POI and Gnumeric: cell texts,
// protection, decryption with the built-in password, and the files that must be refused.
#include "support/workbookfiles.h"
#include "workbook/protectionpassword.h"
#include "workbook/xlsformat.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <utility>

namespace
{

using namespace workbook;
using CellTexts = std::map<QString, QString>; // "C2" -> text, every non-empty cell of a sheet

// The fixtures were protected with the program's default password or with another one.
const QString kOwn = QStringLiteral("58302417");
// Must differ from protectionPassword(): the protection test expects the program's password to be
// refused on the sheets that carry this one.
const QString kOther = QStringLiteral("11112222");

// The macro must expand to a plain string literal, since it is joined to the folder's literal at
// compile time. `name` is then appended as it stands.
QString fixturePath(const QString& name)
{
    return QStringLiteral(OSTREVIA_TEST_DATA "/workbook/data/foreign/") + name;
}

// Gives an empty array when the file cannot be opened. It is called while the cases of RefusedFile
// are being built, outside any test body, so the failure is left for the test to report through
// its check for empty bytes.
QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Turns a row and column, both counted from 1, into a name such as "C2".
QString cellName(int row, int column)
{
    QString letters;
    // Letters have no zero digit, hence the c - 1 in both places. Column 26 gives 25, "Z", and
    // then 25 / 26 = 0 ends the loop; column 28 gives 27 % 26 = 1, "B", then c = 1 adds "A" in
    // front, making "AB".
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// Cells whose text is empty are left out, so a cell that holds only a format does not count as a
// difference when two maps are compared.
CellTexts nonEmptyTexts(const Worksheet& sheet)
{
    CellTexts texts;
    for (const auto& [position, data] : sheet.cells()) {
        const QString text = displayText(data.value);
        if (!text.isEmpty())
            texts[cellName(position.first, position.second)] = text;
    }
    return texts;
}

// The captions and header every fixture's form carries (see the fixtures' README).
CellTexts formCells(const QString& organisation, const QString& package)
{
    // The tests compare whole maps, so a cell not listed here or added by the caller must be empty
    // in the sheet. Person rows, the total in G39 and the remarks are left to the callers.
    return {
        {"B1", "Modelo de Solicitud de Legalización de Organismos e Instituciones a TIRVAL"},
        {"A2", "Organismo o Institución:"},
        {"B3", "Nro paquete:"},
        {"E3", "Fecha:"},
        {"B4", "Listado de personas para las que se solicita la legalización de documentos"},
        {"A6", "No."},
        {"B6", "Nombre"},
        {"C6", "1er.Apellido"},
        {"D6", "2do.Apellido"},
        {"E6", "Identificador"},
        {"F6", "Tipos de documentos"},
        {"G6", "Doc"},
        {"A39", "Observaciones:"},
        {"F39", "Subtotal"},
        {"E51", "Nombre y Firma del que hace la solicitud"},
        {"A52", "Nombre y Firma del Tramitador"},
        {"E52", "Sello o Cuño Oficial de la Oficina"},
        {"C2", organisation},
        {"E2", "0"},
        {"F2", "OQ-SLT7"},
        {"C3", package},
        {"F3", "14 / 03 / 2024"},
        {"F50", "Rosalía Etxeberri Campos"},
        {"A51", "Anselmo Quiroga Lafuente"},
    };
}

// Fills columns A to G of one row, replacing whatever the map already holds there. Columns count
// from 1 and the array from 0, so column 7 takes texts[6].
void addRow(CellTexts& cells, int row, const std::array<QString, 7>& texts)
{
    for (int column = 1; column <= 7; ++column)
        cells[cellName(row, column)] = texts[column - 1];
}

// The expected content of each ThreePersonRequest fixture. The spaces around and inside " Sin
// Documentos " are deliberate: the reader must not trim or join them. The third person has a
// relation word in place of a folio, and G39 is the sum of the counts, 3 + 0 + 1 = 4.
CellTexts threePersonRequest()
{
    CellTexts cells = formCells("Instituto politécnico de Valdemora", "17");
    addRow(cells, 7, {"1", "Marisela", "Quintana", "Oyarbide", "85020312345", "2AB,1CD", "3"});
    addRow(cells, 8, {"2", "Teodoro", "Ferrán", "Baldoví", "B123456", " Sin  Documentos ", "0"});
    addRow(cells, 9, {"Fam", "Nélida", "Urquiza", "Peñalver", "90111598765", "1EF", "1"});
    cells["G39"] = "4";
    cells["A40"] = "1- Trae fotocopia del título";
    cells["A41"] = "Fam- Acude la madre con poder notarial";
    return cells;
}

// Person k of the generated long lists (rows 7 onwards).
std::array<QString, 7> numberedPerson(int k)
{
    // Zero-filled to two digits, which keeps each identifier at eleven characters: k = 7 gives
    // "70010100007". The count runs through 1 to 5, so the same person has 7 % 5 + 1 = 3
    // documents, written "3AB" and "3".
    const QString two = QStringLiteral("%1").arg(k, 2, 10, QChar('0'));
    return {QString::number(k),        "Nombre" + two,    "Apellido" + two,
            "Segundo" + two,           "700101000" + two, QStringLiteral("%1AB").arg(k % 5 + 1),
            QString::number(k % 5 + 1)};
}

// Owns the workbook, so a reference from sheet() is good only while this object lives. Calling
// sheet() before openFixture() has succeeded would dereference a null pointer.
struct OpenedFixture {
    std::unique_ptr<Workbook> book;
    Worksheet& sheet() { return book->WorkSheets(1); }
};

// Opens a fixture the way the program opens a chosen file.
void openFixture(OpenedFixture& opened, const QString& name)
{
    // The ASSERT macros return from the enclosing function and need it to return void, hence the
    // output parameter. They leave only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to avoid going on with a null book.
    ASSERT_TRUE(QFile::exists(fixturePath(name))) << name.toStdString();
    opened.book = readWorkbookFile(fixturePath(name));
}

struct RequestCase {
    const char* file;
    std::optional<QString> sheetPassword; // nothing: sheet not protected; "": no password
    bool structureProtected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RequestCase. Without it a failure would show the case as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.file;
}

// Holds no state: it only ties the tests below to the list of cases, and each test runs once per
// case.
class ThreePersonRequest : public testing::TestWithParam<RequestCase>
{
};

TEST_P(ThreePersonRequest, ReadsEveryCellAsTheProgramWroteIt)
{
    OpenedFixture opened;
    ASSERT_NO_FATAL_FAILURE(openFixture(opened, GetParam().file));
    // Comparing the whole maps catches a missing cell, a wrong text and an extra cell alike, also
    // in the encrypted fixtures.
    EXPECT_EQ(nonEmptyTexts(opened.sheet()), threePersonRequest());
    EXPECT_TRUE(opened.sheet().text(10, 2).isEmpty()); // B10 ends the person rows
}

TEST_P(ThreePersonRequest, ProtectionLiftsOnlyWithTheSheetsPassword)
{
    const RequestCase& c = GetParam();
    OpenedFixture opened;
    ASSERT_NO_FATAL_FAILURE(openFixture(opened, c.file));
    Worksheet& sheet = opened.sheet();
    EXPECT_EQ(opened.book->ProtectStructure(), c.structureProtected);
    // Fatal on purpose: further down the password is dereferenced on the strength of this
    // agreement between sheet and case.
    ASSERT_EQ(sheet.ProtectContents(), c.sheetPassword.has_value());
    if (!c.sheetPassword)
        return;
    // An empty password stands for a sheet protected without one, and the program's password is
    // expected to lift that protection too.
    const bool ownPassword = c.sheetPassword->isEmpty() || *c.sheetPassword == protectionPassword();
    if (ownPassword) {
        EXPECT_NO_THROW(sheet.Unprotect(protectionPassword()));
    } else {
        EXPECT_THROW(sheet.Unprotect(protectionPassword()), WorkbookError);
        // A refused password must leave the protection in place, otherwise the next Unprotect
        // would prove nothing.
        EXPECT_TRUE(sheet.ProtectContents());
        EXPECT_NO_THROW(sheet.Unprotect(*c.sheetPassword)); // the verifier was read, not invented
    }
    EXPECT_FALSE(sheet.ProtectContents());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ThreePersonRequest,
    testing::Values(RequestCase{"lo_request3_protected.xls", kOwn, true}, // RC4, VelvetSweatshop
                    RequestCase{"lo_request3_otherpassword.xls", kOther, true},
                    RequestCase{"lo_request3_unprotected.xls", std::nullopt, false},
                    RequestCase{"lo_sheet_protected_nopassword.xls", QString(), false},
                    RequestCase{"lo_sheet_protected_only.xls", kOwn, false}, // not encrypted
                    RequestCase{"xlwt_request3_protected.xls", kOwn, true},
                    RequestCase{"xlwt_request3_otherpassword.xls", kOther, true},
                    RequestCase{"xlwt_unprotected.xls", std::nullopt, false}, // PROTECT 0 records
                    RequestCase{"poi_cryptoapi.xls", kOwn, false}),           // RC4 CryptoAPI
    [](const testing::TestParamInfo<RequestCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so the part from
        // the first dot on is cut: "lo_request3_protected.xls" becomes "lo_request3_protected".
        // File names must therefore differ before that dot.
        return QString::fromLatin1(param.param.file).section('.', 0, 0).toStdString();
    });

TEST(ForeignNumbers, NumbersFormulasAndTruthValuesReadAsTheirValues)
{
    OpenedFixture opened;
    ASSERT_NO_FATAL_FAILURE(openFixture(opened, "lo_numbers.xls"));
    const Worksheet& sheet = opened.sheet();
    // Folios, identifiers and counts stored as numbers come back as numbers, shown without
    // decimals; the 11-digit identifiers do not fit an RK value.
    EXPECT_EQ(sheet.value(7, 1), CellValue(1.0));
    // Exact comparison is sound here: a double holds every whole number up to 2^53, far above
    // eleven digits.
    EXPECT_EQ(sheet.value(7, 5), CellValue(85020312345.0));
    EXPECT_EQ(sheet.value(9, 5), CellValue(90111598765.0));
    const std::pair<const char*, QString> texts[] = {
        {"A7", "1"},
        {"A8", "2"},
        {"A9", "Fam"},
        {"E7", "85020312345"},
        {"E8", "B123456"},
        {"G7", "3"},
        {"G8", "0"},
        {"G9", "1"},
        {"C3", "23"},
        {"G39", "4"},
        {"B44", "2.5"},
        {"C44", "12.34"},
        {"D44", "-7"},
        {"B45", "Marisela Quintana"},
        {"C45", "TRUE"},
        {"D45", "FALSE"},
        {"F8", " Sin  Documentos "},
        {"A41", "Fam- Acude la madre con poder notarial"},
    };
    const CellTexts all = nonEmptyTexts(sheet);
    for (const auto& [cell, text] : texts) {
        // Looked up with find() so that an absent cell is reported by name, and the fatal check
        // keeps the end iterator from being dereferenced.
        const auto it = all.find(cell);
        ASSERT_NE(it, all.end()) << cell;
        EXPECT_EQ(it->second, text) << cell;
    }
    EXPECT_EQ(sheet.value(39, 7), CellValue(4.0)); // the formula's cached number
    EXPECT_EQ(sheet.value(45, 3), CellValue(true));
    EXPECT_EQ(sheet.value(45, 4), CellValue(false));
    // Too large for a 64-bit integer, so it must stay a floating-point number. Only the value is
    // checked, not how it is displayed.
    EXPECT_EQ(sheet.value(44, 5), CellValue(1e20));
}

TEST(ForeignLongTexts, StringsSplitAcrossContinueRecordsReadWhole)
{
    OpenedFixture opened;
    ASSERT_NO_FATAL_FAILURE(openFixture(opened, "lo_long_accented.xls"));
    const Worksheet& sheet = opened.sheet();
    EXPECT_EQ(sheet.text(2, 3), "Consejería de Educación y Ciencia");
    // 3 + 16 × 600 = 9603 characters that fit one byte each, more than the 8224 bytes a BIFF8
    // record can hold.
    EXPECT_EQ(sheet.text(40, 1), "1- " + QStringLiteral("Añoranza ¿útil? ").repeated(600));
    // "Ő" and "€" lie outside Latin-1, so this text needs two bytes a character: 3 + 9 × 700 =
    // 6303 characters, or 12606 bytes, again more than one record.
    EXPECT_EQ(sheet.text(41, 1), "2- " + QStringLiteral("Ő€ ñandú ").repeated(700));
    EXPECT_EQ(sheet.text(42, 1), "3- ¿Qué pasó? Ya está.");
    for (int k = 1; k <= 30; ++k) {
        const QString two = QStringLiteral("%1").arg(k, 2, 10, QChar('0'));
        EXPECT_EQ(sheet.text(6 + k, 2), "Íñigo" + two) << k;
        EXPECT_EQ(sheet.text(6 + k, 5), "810000000" + two) << k;
        EXPECT_EQ(sheet.text(6 + k, 6), "1ÑA") << k;
    }
    // Four hundred different strings in column H; an error in following the split string table
    // would shift or damage the later ones.
    for (int i = 1; i <= 400; ++i)
        EXPECT_EQ(sheet.text(i, 8), QStringLiteral("Dato %1 ñ¿á").arg(i)) << i;
    EXPECT_TRUE(sheet.text(401, 8).isEmpty());
}

TEST(ForeignPersonRows, ThirtyFivePersonRowsAreAllInTheSheet)
{
    // The window stops at thirty persons; the sheet itself must hold all thirty-five rows.
    OpenedFixture opened;
    ASSERT_NO_FATAL_FAILURE(openFixture(opened, "lo_request35_rows.xls"));
    Worksheet& sheet = opened.sheet();
    CellTexts expected = formCells("Instituto politécnico de Valdemora", "35");
    int total = 0;
    for (int k = 1; k <= 35; ++k) {
        addRow(expected, 6 + k, numberedPerson(k));
        total += k % 5 + 1;
    }
    // Must come after the loop. Person 33 falls on row 39, so addRow has replaced the captions in
    // A39 and F39 and put a count of 4 in G39, which the total now overwrites: seven rounds of 1
    // to 5 make 105.
    expected["G39"] = QString::number(total);
    EXPECT_EQ(nonEmptyTexts(sheet), expected);
    EXPECT_NO_THROW(sheet.Unprotect(kOwn));
}

TEST(ForeignPersonRows, RepeatedIdentifierIsReadInBothRows)
{
    OpenedFixture opened;
    ASSERT_NO_FATAL_FAILURE(openFixture(opened, "lo_duplicate_ids.xls"));
    const Worksheet& sheet = opened.sheet();
    EXPECT_EQ(sheet.text(7, 5), "70010100001");
    EXPECT_EQ(sheet.text(8, 5), "70010100002");
    // The same identifier as in row 7: the reader must hand over both rows and not merge or drop
    // the later one.
    EXPECT_EQ(sheet.text(9, 5), "70010100001");
    EXPECT_EQ(sheet.text(9, 2), "Nombre03");
    EXPECT_EQ(sheet.text(40, 1), "3- Identificador repetido");
    EXPECT_TRUE(sheet.text(10, 2).isEmpty());
}

// Holds the bytes instead of a path, so that a case can also be a cut piece of a fixture that
// reads well when whole.
struct RefusedCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedFile : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedFile, FailsWithAMessage)
{
    // Empty bytes mean that the fixture was not found. Without this check the reader might refuse
    // them too, and the test would pass without having tried the file.
    ASSERT_FALSE(GetParam().bytes.isEmpty());
    const auto read = readXls(GetParam().bytes);
    // Fatal, because a successful read has no failure message to look at.
    ASSERT_FALSE(read.ok()) << "read without error";
    EXPECT_FALSE(read.message().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RefusedFile,
                         testing::Values(
                             // A real password to open: the built-in password does not pass the verifier.
                             RefusedCase{"poi_realpassword", fixtureBytes("poi_realpassword.xls")},
                             // Excel 5.0/95: a Book stream and no Workbook stream.
                             RefusedCase{"gnumeric_biff5", fixtureBytes("gnumeric_biff5.xls")},
                             // Cut inside the compound file's sectors.
                             RefusedCase{"truncated", fixtureBytes("lo_request3_protected.xls").left(3000)},
                             RefusedCase{"plain_text", fixtureBytes("README.md")}),
                         [](const testing::TestParamInfo<RefusedCase>& param) {
                             return std::string(param.param.name);
                         });

// A plain test may share the name of the parameterised class, because GoogleTest registers that
// suite as "Fixtures/RefusedFile".
TEST(RefusedFile, OpenAddsNoWorkbook)
{
    std::unique_ptr<Workbook> book;
    // The exception leaves readWorkbookFile before the assignment happens, so `book` keeps its
    // null.
    EXPECT_THROW(book = readWorkbookFile(fixturePath("poi_realpassword.xls")), WorkbookError);
    EXPECT_EQ(book, nullptr);
}

} // namespace
