// Catalog files: decoding and line splitting, the category filter, code look-up, the list test,
// and the sample catalogs shipped with the program.
#include "reference/catalog.h"
#include "reference/identifiertypes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <utility>
#include <vector>

using namespace reference;

namespace
{

// One row of the splitting table. The name only feeds the trace, so that a failing row can be told
// from the others.
struct SplitCase {
    const char* name;
    QByteArray bytes;
    QStringList expected;
};

// Takes the length explicitly because a byte array made from a bare pointer stops at the first
// NUL. For "A\r\nB\0C\r\nD" the size 10 is the nine written bytes plus the literal's own closing
// NUL.
QByteArray bytesOf(const char* text, qsizetype size)
{
    return QByteArray(text, size);
}

TEST(Catalog, SplitsAndDecodesFileBytes)
{
    // The mark is not stripped: its three UTF-8 bytes decode to this one character, which stays at
    // the front of the first line.
    const QString feff = QString(QChar(0xFEFF));
    // A break ends a line rather than separating two, so "A\r\nB\r\n" gives two entries and not a
    // third, empty one. CR LF counts as one break only when the two stand together in that order:
    // in "A\r\r\nB" the first CR ends A and the following CR LF ends an empty line. The code page
    // is chosen for the whole text: the lone \xF3 on the second line makes \xC3\xAD on the first
    // read as two characters instead of "í".
    const SplitCase cases[] = {
        {"empty file", "", {}},
        {"one line without a break", "A", {"A"}},
        {"CR LF ends", "A\r\nB\r\n", {"A", "B"}},
        {"LF ends, last line without break", "A\nB", {"A", "B"}},
        {"CR ends", "A\rB\r", {"A", "B"}},
        {"empty line kept", "A\r\n\r\nB", {"A", "", "B"}},
        {"a lone break is one empty entry", "\r\n", {""}},
        {"LF then CR are two breaks", "A\n\rB", {"A", "", "B"}},
        {"CR then CR LF are two breaks", "A\r\r\nB", {"A", "", "B"}},
        {"blanks and duplicates kept", " X:y1 \r\nX:y1\r\nX:y1", {" X:y1 ", "X:y1", "X:y1"}},
        {"NUL ends the text", bytesOf("A\r\nB\0C\r\nD", 10), {"A", "B"}},
        {"NUL at the start", bytesOf("\0A\r\n", 4), {}},
        {"Windows-1252 accents",
         "T\xEDtulo1\r\nDIRECCI\xD3N",
         {QString::fromUtf8("Título1"), QString::fromUtf8("DIRECCIÓN")}},
        {"Windows-1252 0x80-0x9F", "\x80\x8A\x9F", {QString::fromUtf8("€ŠŸ")}},
        {"undefined byte kept as control", "a\x81z", {QString::fromUtf16(u"a\u0081z")}},
        {"valid UTF-8 with accents", "T\xC3\xADtulo1", {QString::fromUtf8("Título1")}},
        {"one invalid byte makes all Windows-1252",
         "\xC3\xAD\r\n\xF3",
         {QString::fromUtf8("Ã\u00AD"), QString::fromUtf8("ó")}},
        {"UTF-8 byte-order mark not recognised", "\xEF\xBB\xBF\xC3\xA9", {feff + QString::fromUtf8("é")}},
        {"plain ASCII", "ABC:Acta1", {"ABC:Acta1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitCatalogText(c.bytes), c.expected);
    }
}

// Relative names resolve against the current directory; failures name the file as given.
class CatalogFileTest : public ::testing::Test
{
  protected:
    // A failed assertion here keeps the test body from running. The old directory must be noted
    // before the change, or there would be nothing to go back to.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    // The current directory belongs to the whole process, so later tests would inherit it. This
    // runs before m_dir is destroyed, so the temporary directory is no longer the current one when
    // it is removed.
    void TearDown() override { QDir::setCurrent(m_previous); }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(CatalogFileTest, ReadsByBareNameFromCurrentDirectory)
{
    // Written by its full path and read below by its bare name, so the test passes only if the
    // reader looks in the current directory.
    QFile file(m_dir.filePath("TiposDocs.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("AB:x1\r\nCD:y2\r\n");
    // Closing flushes the buffered bytes; without it the reader could find a shorter file.
    file.close();

    QString error;
    const auto lines = readCatalogFile("TiposDocs.txt", &error);
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, QStringList({"AB:x1", "CD:y2"}));
    EXPECT_TRUE(error.isEmpty());
}

// A file that cannot be opened, or opens but cannot be read through, is never an empty catalog.
TEST_F(CatalogFileTest, FilesThatCannotBeReadAreReportedWithTheReason)
{
    // One string serves every failure below, so each comparison also shows that a new message
    // replaces the previous one instead of being added to it.
    QString error;
    EXPECT_FALSE(readCatalogFile("TiposOrgs.txt", &error).has_value());
    EXPECT_EQ(error, QString::fromUtf8("No se puede abrir el archivo TiposOrgs.txt\n"
                                       "El archivo o la carpeta no existe."));

    // A folder opens, and its read fails.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("TiposDocs.txt"));
    EXPECT_FALSE(readCatalogFile("TiposDocs.txt", &error).has_value());
    EXPECT_EQ(error, "No se puede abrir el archivo TiposDocs.txt\nEs una carpeta, no un archivo.");

    QFile big(m_dir.filePath("big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Growing the file by resize fills it with zero bytes, which is enough here: only the size
    // matters, and this is one byte over the limit.
    ASSERT_TRUE(big.resize(kMaxCatalogBytes + 1));
    big.close();
    EXPECT_FALSE(readCatalogFile("big.txt", &error).has_value());
    EXPECT_EQ(error,
              QString::fromUtf8("No se puede abrir el archivo big.txt\nEl archivo es demasiado grande."));
    // The limit itself is allowed. The content is still all NUL bytes, which end the text at once,
    // so only the presence of a result is checked and not its lines.
    ASSERT_TRUE(big.resize(kMaxCatalogBytes));
    EXPECT_TRUE(readCatalogFile("big.txt", &error).has_value()) << "the largest catalog still reads";
}

TEST(Catalog, EmptyFileIsAnEmptyList)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("empty.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A caller that does not want the reason may pass null. The name is a full path, so this test
    // needs no change of directory.
    const auto lines = readCatalogFile(file.fileName(), nullptr);
    ASSERT_TRUE(lines.has_value());
    EXPECT_TRUE(lines->isEmpty());
}

TEST(Catalog, OffersLinesByTheirLastCharacterOnly)
{
    // Only the very last character counts: "DEF:y1 " ends in a blank, "H:z2x" in x and "K:2k" in
    // k, so none of them is offered in either category, while the bare "1" and "2" are.
    const QStringList listaDocs = {"ABC:Acta2", "ABC:Acta1", "DEF:y1 ",   "",      "G2", "H:z2x", "1",
                                   "IJ:i1",     "K:2k",      "ABC:otra1", "IJ:i1", "2",  "G2"};
    // Of one code only the first line of each category is offered; lines without a code all are.
    EXPECT_EQ(documentTypesForCategory(listaDocs, true), QStringList({"ABC:Acta2", "G2", "2", "G2"}));
    // "ABC:otra1" is dropped because "ABC:Acta1" already stands for ABC in this category, and the
    // second "IJ:i1" likewise. "ABC:Acta2" does not get in the way, since it belongs to the other
    // category. In the list above, "G2" appears twice because it has no code to compare.
    EXPECT_EQ(documentTypesForCategory(listaDocs, false), QStringList({"ABC:Acta1", "1", "IJ:i1"}));
    // The filter never changes the list it reads: switching back gives the same items.
    EXPECT_EQ(documentTypesForCategory(listaDocs, true), documentTypesForCategory(listaDocs, true));
}

TEST(Catalog, FindsLinesByExactCode)
{
    // The code ends at the first colon, so later colons belong to the rest of the line. A line
    // without a colon and one that starts with it both give the empty code, which means no code.
    EXPECT_EQ(codeOfLine("AB:x:y1"), "AB");
    EXPECT_EQ(codeOfLine("AB"), "");
    EXPECT_EQ(codeOfLine(":x1"), "");

    // A stored document is looked up in its request's category only.
    const QStringList listaDocs = {"AB:first1", "CD:y2", "AB:second2", "ab:lower1", "AB:third1", "EF:x"};
    struct Case {
        const char* code;
        bool study;
        std::optional<QString> line;
    };
    // For AB the general search stops at "AB:first1" and never gets to "AB:third1"; the study
    // search passes over "AB:first1" and takes "AB:second2". Codes are compared whole, with case
    // and blanks: "A" does not find AB as a prefix, and "AB " does not find it either.
    const Case cases[] = {
        {"AB", false, "AB:first1"},   {"AB", true, "AB:second2"},
        {"CD", true, "CD:y2"},        {"CD", false, std::nullopt}, // only a study document
        {"ab", false, "ab:lower1"},   {"A", false, std::nullopt},
        {"AB ", false, std::nullopt}, {"EF", false, std::nullopt}, // a line of no category
        {"EF", true, std::nullopt},   {"", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.study ? " study" : " general"));
        // Compares optionals, so a code that is not found stays distinct from a line that is found
        // and empty.
        EXPECT_EQ(catalogLineForCode(listaDocs, c.code, c.study), c.line);
    }
}

TEST(Catalog, CodesOnSeveralLinesAreNamedWithTheirLines)
{
    const QStringList listaDocs = {"AB:x1", "CD:y1", "AB:y2", ":a1", "EF:z2", "CD:y1",
                                   "GH",    "CD:w2", "",      ":b1", "GH"};
    const QList<RepeatedCode> repeated = repeatedCodes(listaDocs);
    // Stops the test here on a wrong size, because the entries are indexed below. They come in the
    // order in which each code first appears.
    ASSERT_EQ(repeated.size(), 2) << "lines without a code are no code";
    EXPECT_EQ(repeated[0].code, "AB");
    EXPECT_EQ(repeated[0].lines, (QList<int>{1, 3}));
    EXPECT_EQ(repeated[1].code, "CD");
    EXPECT_EQ(repeated[1].lines, (QList<int>{2, 6, 8}));
    EXPECT_EQ(
        repeatedCodesMessage(listaDocs, "TiposDocs.txt"),
        QString::fromUtf8("El código AB está en más de una línea de TiposDocs.txt: las líneas 1 y 3.\n"
                          "El código CD está en más de una línea de TiposDocs.txt: las líneas 2, 6 y 8.\n"
                          "Se usa la primera línea de cada categoría. Corrija el archivo para que cada "
                          "código esté en una sola línea."));
    // With no repeats the message is empty. AB and ab are different codes, and the AB in "CD:AB:1"
    // is not a code because it comes after the first colon.
    EXPECT_TRUE(repeatedCodesMessage({"AB:x1", "ab:x1", "CD:AB:1"}, "TiposDocs.txt").isEmpty());
}

TEST(Catalog, VerificarNeedsAnExactNonEmptyEntry)
{
    // The list holds an empty entry on purpose: the empty text is refused below even though an
    // equal entry exists.
    const QStringList list = {"", "Carné de identidad", "ABC:x1"};
    EXPECT_TRUE(Verificar(list, "Carné de identidad"));
    EXPECT_TRUE(Verificar(list, "ABC:x1"));
    EXPECT_FALSE(Verificar(list, ""));
    EXPECT_FALSE(Verificar(list, "carné de identidad"));
    EXPECT_FALSE(Verificar(list, "Carne de identidad"));
    EXPECT_FALSE(Verificar(list, "ABC:x1 "));
    EXPECT_FALSE(Verificar({}, "ABC:x1"));
}

TEST(Catalog, LineNamedPrefersTheExactLineAndOtherwiseIgnoresCaseAccentedLettersIncluded)
{
    // The two lines that differ only in case show the order of the search. "Dirección Municipal"
    // gets itself although the capitals come first, because an exact match wins; "dirección
    // municipal" equals neither and gets the first that matches without case. No match gives an
    // empty string.
    const QStringList list = {"", "DIRECCIÓN MUNICIPAL", "Dirección Municipal", "Consejería de Educación"};
    const std::vector<std::pair<QString, QString>> cases = {
        {"Dirección Municipal", "Dirección Municipal"},
        {"DIRECCIÓN MUNICIPAL", "DIRECCIÓN MUNICIPAL"},
        {"dirección municipal", "DIRECCIÓN MUNICIPAL"},
        {"CONSEJERÍA DE EDUCACIÓN", "Consejería de Educación"},
        {"CONSEJERIA DE EDUCACION", ""}, // an accent is no case
        {"Consejería de Educación ", ""},
        {"", ""},
    };
    for (const auto& [text, line] : cases)
        EXPECT_EQ(lineNamed(list, text), line) << text.toStdString();
}

TEST(Catalog, IdentifierTypesKeepTheirFixedOrder)
{
    EXPECT_EQ(identifierTypes(), QStringList({QString::fromUtf8("Carné de identidad"), "Pasaporte cubano",
                                              "Otro pasaporte", QString::fromUtf8("Número de factura")}));
}

// A file that cannot be opened gives empty bytes, so callers must assert that the result is not
// empty before they check anything else.
QByteArray sampleBytes(const char* name)
{
    QFile file(QStringLiteral(OSTREVIA_TEST_DATA "/../data/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shipped catalogs are Windows-1252 with CR LF ends; every document code can be found again.
TEST(SampleCatalogs, DocumentTypesFollowTheLineFormat)
{
    const QByteArray bytes = sampleBytes("TiposDocs.txt");
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Equal counts mean that each LF has a CR before it, so no line ends in LF alone.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    const QStringList lines = splitCatalogText(bytes);
    EXPECT_TRUE(lines.join("").contains(QString::fromUtf8("Título")));

    // The plus sign also rejects an empty code, so a line without a colon fails here.
    const QRegularExpression code("^[A-Z]+$");
    QSet<QString> codes;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(code.match(codeOfLine(line)).hasMatch());
        // Stricter than the look-up needs: a code may not repeat even across the two categories.
        EXPECT_FALSE(codes.contains(codeOfLine(line)));
        codes.insert(codeOfLine(line));
    }
    EXPECT_GE(documentTypesForCategory(lines, false).size(), 8);
    EXPECT_GE(documentTypesForCategory(lines, true).size(), 8);
    // The sums agree only if each line ends in a category character and none is dropped as a
    // repeat.
    EXPECT_EQ(documentTypesForCategory(lines, false).size() + documentTypesForCategory(lines, true).size(),
              lines.size());
}

TEST(SampleCatalogs, OrganisationsAreDistinctCapitalisedNames)
{
    const QByteArray bytes = sampleBytes("TiposOrgs.txt");
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    const QStringList lines = splitCatalogText(bytes);
    EXPECT_GE(lines.size(), 6);
    // A set drops duplicates, so equal sizes mean that all names differ.
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
    EXPECT_TRUE(lines.join("").contains(QString::fromUtf8("Ó")));
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(line.trimmed().isEmpty());
        EXPECT_EQ(line, line.toUpper());
        EXPECT_EQ(line, line.trimmed());
    }
}

} // namespace
