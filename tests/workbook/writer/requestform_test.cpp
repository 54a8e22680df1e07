// The request form in the model: Plantilla's texts, fonts, widths, alignment and lines, and the
// fill-in rules of one request.
#include "formfixture.h"
#include "workbook/biff/formattable.h"
#include "workbook/protectionpassword.h"

#include <gtest/gtest.h>

using namespace workbook;

namespace
{

// Each test gets its own fixture object, and so its own application and freshly drawn form. The
// sheet pointer reaches into a workbook that app owns, so it is good only as long as app lives.
struct DrawnForm : ::testing::Test {
    Application app;
    Worksheet* sheet = nullptr;
    // The pointer is taken before Plantilla runs and read afterwards. Plantilla therefore has to
    // draw on this first sheet of the first book and must not put another one in its place.
    void SetUp() override
    {
        sheet = &app.WorkBooks().Add(1).WorkSheets(1);
        Plantilla(app);
    }
    // The line code the file gets for one edge: 0 none, 1 thin, 2 medium.
    int line(int row, int column, EdgeIndex edge)
    {
        // The enumerator's number is the index into borders, so the order of EdgeIndex and the
        // order of that array have to stay the same.
        return biff::lineStyleCode(sheet->formatAt(row, column).borders[static_cast<std::size_t>(edge)]);
    }
};

} // namespace

TEST_F(DrawnForm, FixedTextsAllBoldButTheMarker)
{
    // Each entry is row, column and text, counted from 1, so {39, 6} is F39. The list has 18
    // entries, and the bold count further down depends on that number.
    const std::vector<std::tuple<int, int, QString>> texts = {
        {1, 2, QStringLiteral("Modelo de Solicitud de Legalización de Organismos e Instituciones a TIRVAL")},
        {2, 1, QStringLiteral("Organismo o Institución:")},
        {3, 2, QStringLiteral("Nro paquete:")},
        {2, 6, kFormMarker},
        {3, 5, QStringLiteral("Fecha:")},
        {4, 2, QStringLiteral("Listado de personas para las que se solicita la legalización de documentos")},
        {6, 1, QStringLiteral("No.")},
        {6, 2, QStringLiteral("Nombre")},
        {6, 3, QStringLiteral("1er.Apellido")},
        {6, 4, QStringLiteral("2do.Apellido")},
        {6, 5, QStringLiteral("Identificador")},
        {6, 6, QStringLiteral("Tipos de documentos")},
        {6, 7, QStringLiteral("Doc")},
        {39, 1, QStringLiteral("Observaciones:")},
        {39, 6, QStringLiteral("Subtotal")},
        {51, 5, QStringLiteral("Nombre y Firma del que hace la solicitud")},
        {52, 1, QStringLiteral("Nombre y Firma del Tramitador")},
        {52, 5, QStringLiteral("Sello o Cuño Oficial de la Oficina")},
    };
    // The table compares the marker's cell with the constant itself, so a changed constant would
    // still pass there. Its length is therefore checked on its own.
    EXPECT_EQ(kFormMarker.size(), 7);
    int bold = 0;
    for (const auto& [row, column, text] : texts) {
        EXPECT_EQ(sheet->text(row, column), text);
        EXPECT_EQ(sheet->formatAt(row, column).font.bold, text != kFormMarker) << row << "," << column;
    }
    // The first loop looks only at the listed cells. This one goes over the whole sheet, so that a
    // bold cell elsewhere shows up too: 18 texts less the marker leave 17. A cell may have no
    // format of its own, hence the test before the font is read.
    for (const auto& [address, data] : sheet->cells())
        bold += data.format && data.format->font.bold;
    EXPECT_EQ(bold, 17);
    EXPECT_EQ(sheet->cells().size(), 52u * 7u) << "nothing outside A1:G52";
}

TEST_F(DrawnForm, FontsWidthsAndAlignment)
{
    for (int row = 1; row <= 52; ++row) {
        for (int column = 1; column <= 7; ++column) {
            const CellFormat& format = sheet->formatAt(row, column);
            EXPECT_EQ(format.font.name, QStringLiteral("Arial"));
            EXPECT_EQ(format.font.size, 10);
            // E2 holds the study flag and F2 the marker. Both are in the sheet but written in
            // white, 16777215 being 0xFFFFFF; the other cells must have no colour set at all,
            // which is not the same as black.
            const bool white = row == 2 && (column == 5 || column == 6);
            EXPECT_EQ(format.font.color, white ? std::optional<std::uint32_t>(16777215) : std::nullopt)
                << row << "," << column;
            // The table header starts at row 6; from there to the end of the form cells are
            // left-aligned, while the rows above keep the general alignment.
            EXPECT_EQ(format.horizontalAlignment, row >= 6 ? xlHAlignLeft : xlHAlignGeneral) << row;
        }
    }
    // The maps are compared whole, so a width set on an eighth column would fail as well as a
    // wrong or missing one.
    const std::map<int, double> widths = {{1, 5}, {2, 15}, {3, 12}, {4, 12}, {5, 12}, {6, 50}, {7, 5}};
    EXPECT_EQ(sheet->columnWidths(), widths);
}

TEST_F(DrawnForm, LinesThinWithMediumFrameAndSubtotalBox)
{
    using E = EdgeIndex;
    struct Case {
        const char* cell;
        int row, column;
        int top, bottom, left, right;
    };
    // The four numbers are top, bottom, left and right. Neighbours each carry their own copy of a
    // shared line and the copies have to agree: B38 has 2 below and B39 has 2 above, F39 has 2 on
    // the right and G39 has 2 on the left. G39 is the subtotal box, medium on four sides.
    const std::vector<Case> cases = {
        {"A1", 1, 1, 2, 1, 2, 1},   {"B1", 1, 2, 2, 1, 1, 1},   {"G1", 1, 7, 2, 1, 1, 2},
        {"C20", 20, 3, 1, 1, 1, 1}, {"A20", 20, 1, 1, 1, 2, 1}, {"G20", 20, 7, 1, 1, 1, 2},
        {"B38", 38, 2, 1, 2, 1, 1}, {"B39", 39, 2, 2, 1, 1, 1}, {"F39", 39, 6, 2, 1, 1, 2},
        {"G39", 39, 7, 2, 2, 2, 2}, {"G40", 40, 7, 2, 0, 0, 2}, {"B40", 40, 2, 1, 0, 0, 0},
        {"A45", 45, 1, 1, 0, 2, 0}, {"G45", 45, 7, 1, 0, 0, 2}, {"D52", 52, 4, 1, 2, 0, 0},
        {"A52", 52, 1, 1, 2, 2, 0}, {"G52", 52, 7, 1, 2, 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line(c.row, c.column, E::Top), c.top) << c.cell << " top";
        EXPECT_EQ(line(c.row, c.column, E::Bottom), c.bottom) << c.cell << " bottom";
        EXPECT_EQ(line(c.row, c.column, E::Left), c.left) << c.cell << " left";
        EXPECT_EQ(line(c.row, c.column, E::Right), c.right) << c.cell << " right";
    }
}

// Checks which type each header value is stored as: the date as text, the package number and the
// study flag as numbers. Comparing with value() tells 45.0 from the text "45", which text() would
// not.
TEST(FillRequest, HeaderCellsAndNames)
{
    Application app;
    RequestContent content = writertest::sampleContent(0);
    content.studyDocuments = false;
    Worksheet& sheet = writertest::buildForm(app, content).WorkSheets(1);
    EXPECT_EQ(sheet.value(3, 6), CellValue(QStringLiteral("05 / 03 / 2024")));
    EXPECT_EQ(sheet.value(3, 3), CellValue(45.0));
    EXPECT_EQ(sheet.value(2, 5), CellValue(0.0));
    EXPECT_EQ(sheet.text(2, 3), QStringLiteral("Administración central"));
    EXPECT_EQ(sheet.text(50, 6), QStringLiteral("Marta Núñez"));
    EXPECT_EQ(sheet.text(51, 1), QStringLiteral("Zoë Ωmega"));
    EXPECT_EQ(sheet.formatAt(2, 5).font.color, 16777215u) << "the flag stays white";

    // The set flag is tried in a second application, so that it is written to a newly drawn form
    // and not over the 0 already stored in the first.
    Application study;
    content.studyDocuments = true;
    EXPECT_EQ(writertest::buildForm(study, content).WorkSheets(1).text(2, 5), QStringLiteral("1"));
}

TEST(FillRequest, EmptyRequestLeavesPersonAndRemarkAreasEmpty)
{
    Application app;
    RequestContent content = writertest::sampleContent(0);
    // The content has a remark but no persons. The remark must not reach the sheet, so the area in
    // column A from row 40 to 50 stays empty.
    content.remarkLines << QStringLiteral("1- huérfana");
    Worksheet& sheet = writertest::buildForm(app, content).WorkSheets(1);
    for (int row = 7; row <= 38; ++row) {
        for (int column = 1; column <= 7; ++column)
            EXPECT_EQ(sheet.text(row, column), QString()) << row << "," << column;
    }
    // Without persons the subtotal cell stays empty; it does not show 0.
    EXPECT_EQ(sheet.text(39, 7), QString());
    for (int row = 40; row <= 50; ++row)
        EXPECT_EQ(sheet.text(row, 1), QString()) << row;
}

TEST(FillRequest, PersonRowsSubtotalAndEmptyTexts)
{
    Application app;
    RequestContent content = writertest::sampleContent(3);
    // Index 6 is the seventh column, the document count. The three counts differ and add up to 3 +
    // 2 + 1 = 6, the subtotal expected in G39.
    content.personRows[0][6] = QStringLiteral("3");
    content.personRows[1][6] = QStringLiteral("2");
    content.personRows[2][6] = QStringLiteral("1");
    content.personRows[1][3] = QString();
    Worksheet& sheet = writertest::buildForm(app, content).WorkSheets(1);
    for (int k = 0; k < 3; ++k) {
        // Person k goes to row 7 + k and field j to column j + 1, both counted from 0 in the
        // content. The text emptied in personRows[1][3] therefore belongs to row 8, column 4.
        for (int j = 0; j < 7; ++j)
            EXPECT_EQ(sheet.text(7 + k, j + 1),
                      content.personRows[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)]);
    }
    // The loop above compares shown texts, where an empty string and an empty cell look alike. The
    // stored value tells them apart.
    EXPECT_EQ(sheet.value(8, 4), CellValue()) << "an empty text leaves the cell empty";
    EXPECT_EQ(sheet.value(7, 7), CellValue(QStringLiteral("3"))) << "counts stay texts";
    EXPECT_EQ(sheet.value(39, 7), CellValue(QStringLiteral("6")));
    // Row 10 is the first one after three persons and must not be filled.
    EXPECT_EQ(sheet.text(10, 2), QString());
}

TEST(FillRequest, RemarkLinesSkipTheSignatureRows)
{
    const std::vector<std::pair<int, int>> rows = {{1, 40}, {2, 41}, {11, 50}, {12, 53}, {13, 54}, {20, 61}};
    for (const auto& [line, row] : rows)
        EXPECT_EQ(remarkRow(line), row) << line;

    Application app;
    // Remarks are left out when a request has no persons, so this one needs some. The sample's own
    // remark lines are cleared to make line n of the loop the n-th remark.
    RequestContent content = writertest::sampleContent(13);
    content.remarkLines.clear();
    for (int n = 1; n <= 13; ++n)
        content.remarkLines << QStringLiteral("%1- nota %1").arg(n);
    Worksheet& sheet = writertest::buildForm(app, content).WorkSheets(1);
    EXPECT_EQ(sheet.text(40, 1), QStringLiteral("1- nota 1"));
    EXPECT_EQ(sheet.text(50, 1), QStringLiteral("11- nota 11"));
    // A51 and A52 keep the signature and its label between remarks 11 and 12. The remarks after
    // them lie below the drawn form, which ends at row 52.
    EXPECT_EQ(sheet.text(51, 1), QStringLiteral("Zoë Ωmega"));
    EXPECT_EQ(sheet.text(52, 1), QStringLiteral("Nombre y Firma del Tramitador"));
    EXPECT_EQ(sheet.text(53, 1), QStringLiteral("12- nota 12"));
    EXPECT_EQ(sheet.text(54, 1), QStringLiteral("13- nota 13"));
}

TEST(FillRequest, CountThatIsNoWholeNumberRaises)
{
    // A word, an empty text, a trailing blank and a decimal fraction are all refused: the count is
    // neither trimmed nor rounded. The bad count sits with the second person, after a row that is
    // valid.
    for (const QString& count :
         {QStringLiteral("tres"), QString(), QStringLiteral("2 "), QStringLiteral("1.5")}) {
        Application app;
        RequestContent content = writertest::sampleContent(2);
        content.personRows[1][6] = count;
        EXPECT_THROW(writertest::buildForm(app, content), WorkbookError) << count.toStdString();
    }
    Application app;
    // 30 persons are the most a request can have, so 31 is the first number refused.
    EXPECT_THROW(writertest::buildForm(app, writertest::sampleContent(31)), WorkbookError);
}

TEST(OrganisationForSheet, KeepsTheFirstLetterAndLowersEveryLaterOneAccentedIncluded)
{
    // The first letter is kept as it is and not raised, so "ñANDÚ" begins with a small ñ
    // afterwards and "aBC" becomes "abc". Digits and punctuation pass through, and an empty name
    // stays empty.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("ADMINISTRACIÓN CENTRAL"), QStringLiteral("Administración central")},
        {QStringLiteral("DIRECCIÓN MUNICIPAL DE EDUCACIÓN"),
         QStringLiteral("Dirección municipal de educación")},
        {QStringLiteral("ÁREA DE SALUD PÚBLICA Nº 3"), QStringLiteral("Área de salud pública nº 3")},
        {QStringLiteral("X"), QStringLiteral("X")},
        {QString(), QString()},
        {QStringLiteral("ñANDÚ S.A. 2"), QStringLiteral("ñandú s.a. 2")},
        {QStringLiteral("aBC"), QStringLiteral("abc")},
        {QStringLiteral("ÜÑÇÉ"), QStringLiteral("Üñçé")},
    };
    for (const auto& [organisation, expected] : cases)
        EXPECT_EQ(organisationForSheet(organisation), expected);
}

TEST(FormatSaveDate, LocaleSeparatorWithBlanksAround)
{
    // Day and month are different single digits, so a swapped order or a missing leading zero
    // would show. The locale supplies only the separator: en_US too gets the day first.
    const QDate date(2024, 3, 5);
    const std::vector<std::pair<const char*, QString>> cases = {
        {"es_ES", QStringLiteral("05 / 03 / 2024")}, {"de_DE", QStringLiteral("05 . 03 . 2024")},
        {"nl_NL", QStringLiteral("05 - 03 - 2024")}, {"sv_SE", QStringLiteral("05 - 03 - 2024")},
        {"en_US", QStringLiteral("05 / 03 / 2024")},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(formatSaveDate(date, QLocale(QString::fromLatin1(locale))), expected) << locale;
    // A short format without any separator but blanks falls back to "/".
    EXPECT_EQ(formatSaveDate(date, QLocale::c()), QStringLiteral("05 / 03 / 2024"));
}
