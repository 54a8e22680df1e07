// Lists as text: pasted cells, CSV files in their separators and encodings, the limits.
#include "import/delimitedtext.h"
#include "import/listfile.h"
#include "import/listmessages.h"
#include "reference/codepage.h"
#include "workbook/ole/compoundwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace import
{
namespace
{

// Checks how a list given as text, as bytes or as a file on disk becomes rows of cells, or is
// refused with a message and a kind. Each test builds or loads its input, passes it to
// readPastedText, readListBytes or readListFile, and examines the ListReading that comes back.
// Accepted lists are mostly compared through cellsOf, which takes the first sheet alone and gives
// no rows when there is no sheet, so a refused reading shows as a mismatch and not as a crash. The
// tests share no state: files they write go into a temporary folder of their own.
std::vector<QStringList> cellsOf(const ListReading& reading)
{
    std::vector<QStringList> rows;
    if (!reading.sheets.empty())
        for (const ListRow& row : reading.sheets.front().rows)
            rows.push_back(row.cells);
    return rows;
}

// The tab wins as separator although a cell holds a bare semicolon: "Gómez; Díaz" must stay one
// cell. Quotes around a cell are taken off, and a doubled quote inside becomes a single one.
TEST(PastedText, SpreadsheetCellsWithQuotedLineBreaksAndQuotes)
{
    // As Calc and Excel copy cells: tabs, CR LF, a cell with a line break quoted, quotes doubled.
    const QString text = QStringLiteral("Nombre\tApellidos\tDocumentos\r\n"
                                        "\"Ana\nMaría\"\tPérez\t\"2NACIM,1ANTPEN\"\r\n"
                                        "\r\n"
                                        "\"Luis \"\"Lucho\"\"\"\tGómez; Díaz\t\r\n");
    const ListReading reading = readPastedText(text);
    // ASSERT and not EXPECT: the last check calls front() and back(), which are undefined on a
    // reading without sheets or rows.
    ASSERT_TRUE(reading.ok()) << reading.message().toStdString();
    // The last row ends in a tab, so it has a third cell that is empty, not just two cells.
    const std::vector<QStringList> expected = {
        {"Nombre", "Apellidos", "Documentos"},
        {QStringLiteral("Ana\nMaría"), QStringLiteral("Pérez"), "2NACIM,1ANTPEN"},
        {QStringLiteral("Luis \"Lucho\""), QStringLiteral("Gómez; Díaz"), ""},
    };
    // Rows are counted, not lines of text: the header is 1, Ana is 2 although her quoted cell
    // spans two lines, the blank is 3 and Luis is 4, while his text stands on the fifth line.
    EXPECT_EQ(cellsOf(reading), expected);
    // The empty line in between is skipped but counted: row numbers are those of the text.
    EXPECT_EQ(reading.sheets.front().rows.back().number, 4);
}

TEST(PastedText, CsvTextWithoutTabs)
{
    // With no tab in the text the comma separates, but the one inside the quotes belongs to the
    // surname cell.
    const ListReading reading = readPastedText(QStringLiteral("Nombre,Apellidos\nAna,\"Pérez, García\"\n"));
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(cellsOf(reading),
              (std::vector<QStringList>{{"Nombre", "Apellidos"}, {"Ana", QStringLiteral("Pérez, García")}}));
}

TEST(PastedText, EmptyOrBlankIsRefused)
{
    // A null string and one of nothing but spaces, tabs and line ends must give the same message,
    // so a text that has separators but no data counts as empty.
    for (const QString& text : {QString(), QStringLiteral(" \t \r\n\n  ")})
        EXPECT_EQ(readPastedText(text).message(), msgEmptyList(kPastedSubject));
}

TEST(CsvFile, SeparatorsAndEncodingsDetected)
{
    const QString header = QStringLiteral("Nombre%1Apellidos%1Observaciones");
    // The quoted cell holds both a semicolon and a comma, so a detection or a split that ignored
    // the quotes would break this row in the cases separated by either.
    const QString row = QStringLiteral("José%1Núñez%1\"a; b, c\"");
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // arg() replaces every %1 in the line at once, so one call puts the separator in both places.
    const auto text = [&](char16_t separator) {
        return header.arg(QChar(separator)) + QStringLiteral("\r\n") + row.arg(QChar(separator)) +
               QStringLiteral("\r\n");
    };
    QByteArray utf16 = "\xFF\xFE";
    const QString tabText = text(u'\t');
    // The UTF-16 units are copied as they lie in memory, two bytes each, so the size in characters
    // is doubled. The mark FF FE announces little-endian order, which matches on a little-endian
    // machine.
    utf16.append(reinterpret_cast<const char*>(tabText.utf16()), tabText.size() * 2);
    // Accented names are in each case because they tell the encodings apart: é is two bytes in
    // UTF-8 but the single byte E9 in Windows-1252, which is not valid UTF-8 before the separator
    // that follows it here.
    const Case cases[] = {
        {"UTF-8 with a byte-order mark, ;", "\xEF\xBB\xBF" + text(u';').toUtf8()},
        {"UTF-8 without a mark, ,", text(u',').toUtf8()},
        {"Windows-1252, tab", reference::encodeWindows1252(text(u'\t'))},
        {"Windows-1252, ;", reference::encodeWindows1252(text(u';'))},
        {"UTF-16 with its mark, tab", utf16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ListReading reading = readListBytes(c.bytes, QStringLiteral("/tmp/lista.csv"));
        ASSERT_TRUE(reading.ok()) << reading.message().toStdString();
        EXPECT_EQ(cellsOf(reading),
                  (std::vector<QStringList>{{"Nombre", "Apellidos", "Observaciones"},
                                            {QStringLiteral("José"), QStringLiteral("Núñez"), "a; b, c"}}));
    }
}

TEST(CsvFile, RowLimitCountsRowsUpToTheLastWithData)
{
    QByteArray atLimit;
    for (int row = 1; row <= kMaxRows; ++row)
        atLimit += "Ana;Pérez\n";
    // The blank rows 10001 and 10002 after the last filled one do not count, so a list exactly at
    // the limit is still read.
    const ListReading full = readListBytes(atLimit + "\n\n", QStringLiteral("lista.txt"));
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.sheets.front().rows.size(), static_cast<std::size_t>(kMaxRows));

    // Here row 10001 is blank and row 10002 has data, so the list runs past the limit and is
    // refused whole, not cut.
    const ListReading over = readListBytes(atLimit + "\nLuis;Gómez\n", QStringLiteral("lista.txt"));
    EXPECT_EQ(over.message(), msgTooManyRows(fileSubject(QStringLiteral("lista.txt"))));
    // The check above builds its expected text with the same function and would follow a change of
    // wording; this one holds the words and the number the user sees.
    EXPECT_EQ(over.message().toStdString(),
              "El archivo «lista.txt» tiene más de 10000 filas: divida la lista en partes más pequeñas.");
}

TEST(CsvFile, CellsBeyondTheColumnLimitAreDropped)
{
    // Extra columns do not refuse the list as extra rows do: the row is cut to its first
    // kMaxColumns cells and the reading stays ok.
    QByteArray wide;
    for (int column = 0; column < kMaxColumns + 50; ++column)
        wide += "x;";
    const ListReading reading = readListBytes(wide, QStringLiteral("ancha.csv"));
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(reading.sheets.front().rows.front().cells.size(), kMaxColumns);
}

TEST(ListFile, RefusedByKindWithTheFileNamed)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    // Bytes of no kind the program reads (a PNG image), named as every kind.
    const QByteArray image("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // The first case passes a whole path, yet its message names only the file. The second starts
    // with the zip signature, so it is reported as a damaged zip despite its .csv name. The NUL in
    // the third makes it no text; its length is given because a plain C string would end there.
    // The image then shows that the message depends on the extension once the content is of no
    // known kind.
    const Case cases[] = {
        {"/home/ana/lista.csv", "", msgEmptyList(QStringLiteral("El archivo «lista.csv»"))},
        {"lista.csv", QByteArray("PK\x03\x04 zipped", 11),
         msgDamaged(QStringLiteral("lista.csv"), QStringLiteral("el archivo zip no se puede abrir"))},
        {"lista.txt", QByteArray("a\0b", 3), msgNotText(QStringLiteral("lista.txt"))},
        {"lista.pdf", image, msgUnknownType(QStringLiteral("lista.pdf"))},
        {"lista.xlsx", image, msgNotWhatNamed(QStringLiteral("lista.xlsx"), QStringLiteral(".xlsx"))},
        {"lista.ods", image, msgNotWhatNamed(QStringLiteral("lista.ods"), QStringLiteral(".ods"))},
        {"lista.xls", image, msgNotWhatNamed(QStringLiteral("lista.xls"), QStringLiteral(".xls"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListReading reading = readListBytes(c.bytes, QString::fromUtf8(c.name));
        EXPECT_FALSE(reading.ok());
        EXPECT_EQ(reading.message(), c.expected);
    }
    EXPECT_EQ(msgNotWhatNamed(QStringLiteral("lista.xlsx"), QStringLiteral(".xlsx")).toStdString(),
              "El archivo «lista.xlsx» no es un libro .xlsx: su contenido no corresponde con su nombre.");
}

// Gives the bytes of a stored sample. EXPECT is used because ASSERT cannot stand in a function
// that returns a value; if the file does not open, the failure is recorded and the bytes come back
// empty.
QByteArray dataFile(const char* name)
{
    QFile file(QStringLiteral(OSTREVIA_TEST_DATA "/import/data/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A file is read by what its bytes are, whatever its name says: renamed lists read as they are.
TEST(ListFile, RenamedFilesAreReadByTheirContent)
{
    struct Case {
        const char* file;
        const char* renamed;
    };
    // The pairs cross workbook formats with each other and with text in both directions, and one
    // name has no extension at all.
    const Case cases[] = {
        {"colega.xls", "colega.xlsx"},
        {"colega.xlsx", "colega.xls"},
        {"colega.ods", "colega.xlsx"},
        {"colega.xlsx", "colega.ods"},
        {"personas-1252.csv", "personas.xlsx"},
        {"personas-tab.txt", "personas.xls"},
        {"colega.xls", "colega"},
        {"personas.xlsx", "personas.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renamed);
        const QByteArray bytes = dataFile(c.file);
        // The reading under the file's own name is the reference, so the test needs no copy of the
        // expected cells.
        const ListReading named = readListBytes(bytes, QString::fromUtf8(c.file));
        const ListReading renamed = readListBytes(bytes, QString::fromUtf8(c.renamed));
        ASSERT_TRUE(named.ok()) << named.message().toStdString();
        ASSERT_TRUE(renamed.ok()) << renamed.message().toStdString();
        EXPECT_EQ(cellsOf(renamed), cellsOf(named));
        EXPECT_FALSE(cellsOf(renamed).empty());
    }
}

// "Cifrado" only for a file that is encrypted: a password-protected .ods, an .xlsx encrypted into a
// compound file, an .xls encrypted with a password; any other compound file or damage is no list.
TEST(ListFile, OnlyEncryptedFilesAreCalledEncrypted)
{
    // The content is filler: the two compound files made from it differ only in their stream name,
    // and that alone must decide between encrypted and not a workbook.
    std::vector<std::uint8_t> package(600, 0x5A);
    const QByteArray encryptedXlsx =
        workbook::ole::writeCompoundFile(QStringLiteral("EncryptedPackage"), package);
    const QByteArray wordDocument = workbook::ole::writeCompoundFile(QStringLiteral("WordDocument"), package);
    // The signature of a compound file followed by zeros, 8 + 504 = 512 bytes: the length of a
    // full header with nothing usable in it.
    QByteArray damagedCompound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    damagedCompound += QByteArray(504, '\0');
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
        QString expected;
        reference::FailureKind kind;
    };
    using reference::FailureKind;
    const Case cases[] = {
        {"an .ods saved with a password", QStringLiteral("lista-cifrada.ods"), dataFile("lista-cifrada.ods"),
         msgEncrypted(QStringLiteral("lista-cifrada.ods")), FailureKind::Encrypted},
        {"an encrypted .xlsx", QStringLiteral("lista.xlsx"), encryptedXlsx,
         msgEncrypted(QStringLiteral("lista.xlsx")), FailureKind::Encrypted},
        {"an encrypted .xlsx named .xls", QStringLiteral("lista.xls"), encryptedXlsx,
         msgEncrypted(QStringLiteral("lista.xls")), FailureKind::Encrypted},
        {"a Word document named .xls", QStringLiteral("lista.xls"), wordDocument,
         msgNotWhatNamed(QStringLiteral("lista.xls"), QStringLiteral(".xls")), FailureKind::NotAWorkbook},
        {"a damaged compound file named .xlsx", QStringLiteral("lista.xlsx"), damagedCompound,
         msgDamaged(QStringLiteral("lista.xlsx"),
                    QStringLiteral("no es un libro de Excel 97-2003 que se pueda leer")),
         FailureKind::NotAWorkbook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ListReading reading = readListBytes(c.bytes, c.name);
        // Both are compared because the kind alone does not separate the last two cases: each is
        // NotAWorkbook, but one is told its content does not fit its name and the other that it is
        // damaged.
        EXPECT_EQ(reading.message(), c.expected);
        EXPECT_EQ(reading.kind(), c.kind);
    }
}

TEST(ListFile, DamagedOrEncryptedXlsIsRefused)
{
    // A valid signature followed by nonsense: the file is taken for a compound file and then fails
    // to open as one.
    QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    compound += QByteArray(600, '\x01');
    EXPECT_EQ(readListBytes(compound, QStringLiteral("viejo.xls")).message().toStdString(),
              "El archivo «viejo.xls» está dañado y no se puede leer (no es un libro de Excel 97-2003 que se "
              "pueda leer).");
    // Encrypted by Apache POI with a password to open it.
    const QString encrypted =
        QStringLiteral(OSTREVIA_TEST_DATA "/workbook/data/foreign/poi_realpassword.xls");
    EXPECT_EQ(readListFile(encrypted).message(), msgEncrypted(encrypted));
}

// A file refused as a whole carries a kind besides its message: too large, unreadable (with the
// system's error number), encrypted, damaged, of another kind, without any data.
TEST(ListFile, RefusedFilesCarryTheirKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a file into the temporary folder and returns its path. The QFile is closed when the
    // lambda ends, so the bytes are on disk before the list is read.
    const auto file = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    };
    const QString huge = file("enorme.csv", "Ana;Pérez\n");
    ASSERT_TRUE(QFile(huge).resize(kMaxUnpackedBytes + 1)); // sparse: nothing of it is read
    // Kept out of the table below because its outcome depends on the user running the test.
    const QString unreadable = file("cerrada.csv", "Ana;Pérez\n");
    ASSERT_TRUE(QFile(unreadable).setPermissions(QFileDevice::Permissions()));
    QByteArray damaged("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    damaged += QByteArray(600, '\x01');
    QByteArray tooManyRows;
    // Counting from 0 up to and including kMaxRows gives kMaxRows + 1 rows, one too many.
    for (int row = 0; row <= kMaxRows; ++row)
        tooManyRows += "Ana;Pérez\n";
    using reference::FailureKind;
    // The files are written while this table is being filled, so the folder and the lambda must
    // come before it. The system's error number is set only with the kind Io; the other refusals
    // carry 0. Too many bytes and too many rows share the kind TooLarge and differ in their
    // message.
    const struct {
        const char* what;
        QString path;
        FailureKind kind;
        int systemError;
        QString message;
    } cases[] = {
        {"beyond the size limit", huge, FailureKind::TooLarge, 0, msgTooBig(fileSubject(huge))},
        {"beyond the row limit", file("larga.csv", tooManyRows), FailureKind::TooLarge, 0,
         msgTooManyRows(fileSubject(QStringLiteral("larga.csv")))},
        {"missing", dir.filePath(QStringLiteral("no está.csv")), FailureKind::Io, ENOENT,
         QStringLiteral("No se pudo leer el archivo «no está.csv»: el archivo o la carpeta no existe.")},
        {"a folder", dir.path(), FailureKind::Io, EISDIR,
         msgUnreadable(dir.path(), QStringLiteral("es una carpeta, no un archivo"))},
        {"encrypted .xls", QStringLiteral(OSTREVIA_TEST_DATA "/workbook/data/foreign/poi_realpassword.xls"),
         FailureKind::Encrypted, 0, msgEncrypted(QStringLiteral("poi_realpassword.xls"))},
        {"damaged .xls", file("viejo.xls", damaged), FailureKind::NotAWorkbook, 0,
         msgDamaged(QStringLiteral("viejo.xls"),
                    QStringLiteral("no es un libro de Excel 97-2003 que se pueda leer"))},
        {"no list at all", file("foto.csv", QByteArray("\x89PNG\r\n\x1A\n\0\0", 10)),
         FailureKind::NotAWorkbook, 0, msgNotText(QStringLiteral("foto.csv"))},
        {"empty", file("vacía.csv", QByteArray()), FailureKind::Other, 0,
         msgEmptyList(fileSubject(QStringLiteral("vacía.csv")))},
    };
    // The effective user is the one whose rights the system checks on opening, so a run as root
    // leaves out the last part of the test.
    const bool superuser = ::geteuid() == 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ListReading reading = readListFile(c.path);
        EXPECT_EQ(reading.kind(), c.kind);
        EXPECT_EQ(reading.failed.systemError, c.systemError);
        EXPECT_EQ(reading.message(), c.message);
    }
    // A file the system will not open: the superuser reads it all the same.
    if (!superuser) {
        const ListReading reading = readListFile(unreadable);
        EXPECT_EQ(reading.kind(), FailureKind::Io);
        EXPECT_EQ(reading.failed.systemError, EACCES);
        EXPECT_EQ(reading.message(), msgUnreadable(unreadable, QStringLiteral("permiso denegado")));
    }
}

TEST(ListFile, ProtectedXlsReadAsItShows)
{
    // A saved request: its sheet is protected, its values are read all the same.
    const ListReading reading =
        readListFile(QStringLiteral(OSTREVIA_TEST_DATA "/workbook/data/foreign/lo_request3_protected.xls"));
    ASSERT_TRUE(reading.ok()) << reading.message().toStdString();
    // at() throws on an index out of range, and a negative one becomes huge in the cast, so a
    // wrong defaultSheet fails the test instead of reading stray memory.
    const ListSheet& sheet = reading.sheets.at(static_cast<std::size_t>(reading.defaultSheet));
    // The row is searched for by name, so the test does not depend on how many heading rows
    // precede it. value(1) gives an empty string for rows with fewer than two cells, where an
    // index would be out of range.
    const auto marisela = std::find_if(sheet.rows.begin(), sheet.rows.end(), [](const ListRow& row) {
        return row.cells.value(1) == QStringLiteral("Marisela");
    });
    // Must stop the test, since the next check dereferences the iterator.
    ASSERT_NE(marisela, sheet.rows.end());
    // Only the first seven cells are compared. The numbers must come as plain digits: 85020312345
    // in full, with no exponent or decimals.
    EXPECT_EQ(marisela->cells.mid(0, 7),
              (QStringList{"1", "Marisela", "Quintana", "Oyarbide", "85020312345", "2AB,1CD", "3"}));
}

TEST(ListFile, MissingFileGivesTheSystemsReason)
{
    // Only the beginning is compared, up to the colon where the reason starts. The folder must not
    // appear: the message names lista.csv alone.
    const ListReading reading = readListFile(QStringLiteral("/nonexistent/lista.csv"));
    EXPECT_TRUE(reading.message().startsWith(QStringLiteral("No se pudo leer el archivo «lista.csv»: ")))
        << reading.message().toStdString();
}

} // namespace
} // namespace import
