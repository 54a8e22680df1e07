// A request written on the form and read back: the same request, for every request the window can
// make; files that are not requests refused with the clerk's message.
#include "formfixture.h"

#include "request/documentlist.h"
#include "request/entryvalidation.h"
#include "support/workbookfiles.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <variant>

using namespace workbook;
using request::Request;
using request::TDatos;

namespace
{

// Requests are written and read with this password unless a test wants a mismatch.
const QString kPassword = QStringLiteral("12345678");
// One message serves several refusals; the tests tell those apart by the NotARequest reason.
const QString kFormato = QStringLiteral("El documento no tiene el formato correcto");

// Texts the clerk can type: Latin letters, accents, digits, blanks, punctuation, and now and then
// characters outside Latin-1.
QString someText(std::mt19937& random, int maxLength, const QString& alphabet)
{
    // The length may be 0, so the fields filled from here are sometimes empty. The alphabet must
    // not be empty, as its last index is size() - 1.
    const int length = std::uniform_int_distribution<int>(0, maxLength)(random);
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random)];
    return text;
}

// Characters are picked by UTF-16 unit, so each one here must fit in a single unit; one needing a
// surrogate pair would be cut in half. The hyphen is left out because it ends the folio in a
// remark line.
const QString kLetters = QStringLiteral("abcdeñáéíóúüABCDEÑÁÉ ,.;:'\"()/Ωω李0123456789");
const QString kCatalogLetters = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZÁÉÍÓÚ 0123456789.,");

// A document list whose summary reads back as the same list: one entry or more, without commas.
QStringList someDocuments(std::mt19937& random)
{
    QStringList documents;
    const int entries = std::uniform_int_distribution<int>(1, 4)(random);
    // An entry may be empty or only blanks, so the summary has to keep such entries apart too.
    for (int e = 0; e < entries; ++e)
        documents << someText(random, 15, QStringLiteral("0123456789TUCNAB "));
    return documents;
}

// A request as the window makes one, as its workbook keeps it: distinct folios or relation words
// (a remark line names its person by them), a non-empty name, counts that are whole numbers,
// remarks on some persons, the organisation a catalog line in capitals, names without the hyphen
// that opens a remark, the type of identifier the identifier gives and the persons of a folio number
// attending.
Request generatedRequest(std::mt19937& random)
{
    static const QStringList relations = {QStringLiteral("Menor"), QStringLiteral("Fam"),
                                          QStringLiteral("Poder")};
    Request request;
    request.organisation = someText(random, 60, kCatalogLetters);
    request.studyDocuments = random() % 2 == 0;
    request.requester = someText(random, 40, kLetters);
    request.processor = someText(random, 40, kLetters);
    // Both ends are included: a request without persons and one that fills every row of the form
    // can occur.
    const int persons = std::uniform_int_distribution<int>(0, layout::kPersonRows)(random);
    QStringList numeros;
    for (int k = 0; k < persons; ++k) {
        TDatos person;
        // About one person in ten tries for an empty folio and one in ten for a relation word. If
        // that value is already used, the person falls through to a number, 1000 + 7 * k, which is
        // distinct for each k: person 3 gets 1021.
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind == 0 && !numeros.contains(QString()))
            person.Numero = QString();
        else if (kind == 1 && !numeros.contains(relations[k % 3]))
            person.Numero = relations[k % 3];
        else
            person.Numero = QString::number(1000 + 7 * k);
        numeros << person.Numero;
        // The fixed N keeps the name from being empty when someText returns nothing; the surnames
        // may be empty.
        person.Nombre = QStringLiteral("N") + someText(random, 30, kLetters);
        person.PrimerApellido = someText(random, 30, kLetters);
        person.SegundoApellido = someText(random, 30, kLetters);
        person.Identificador = someText(random, 11, QStringLiteral("ABCX0123456789"));
        // These two values are computed from the identifier and the folio, so those must be
        // assigned first. Drawing them freely could give a combination that the window does not
        // make.
        person.TipoIdentif = request::ObtenerTipoIdentif(person.Identificador);
        person.Comparece = request::isFolioNumber(person.Numero);
        person.Documentos = someDocuments(random);
        // The count is drawn apart from the list, so it need not match the number of entries in
        // Documentos.
        person.CantDoc = std::uniform_int_distribution<std::int32_t>(0, 500)(random);
        // Only remarks may contain hyphens, even as their first character, so the reader must
        // split a line at the hyphen that ends the folio and keep the later ones.
        if (random() % 2 == 0)
            person.Observaciones = someText(random, 200, kLetters + QStringLiteral("-"));
        request.persons.push_back(person);
    }
    // The package number and year are not set here; the caller fills them in.
    return request;
}

QString describe(const Request& request)
{
    QString text = request.organisation + QStringLiteral(" | ") + request.requester + QStringLiteral(" | ") +
                   request.processor;
    // The three-argument arg() replaces %1 to %3 in one pass, then each further call fills the
    // lowest marker left. That works because the generated texts contain no percent sign. Surnames
    // and identifiers are not printed, so two equal descriptions can still belong to different
    // requests.
    for (const TDatos& p : request.persons)
        text += QStringLiteral("\n%1 %2 %3 %4 [%5]")
                    .arg(p.Numero, p.Nombre, request::documentSummary(p.Documentos))
                    .arg(p.CantDoc)
                    .arg(p.Observaciones);
    return text;
}

// A request with no person, under package number 1.
Request packageOne()
{
    Request request;
    request.packageNumber = 1;
    return request;
}

} // namespace

TEST(RequestCodec, EveryGeneratedRequestReadsBackAsWritten)
{
    // The fixed seed makes a failing round repeatable with the same standard library. Another
    // library may draw other requests from it, since the distributions are not specified exactly.
    std::mt19937 random(20240305);
    for (int round = 0; round < 300; ++round) {
        Request written = generatedRequest(random);
        written.packageNumber = 1 + round;
        // The year must agree with the date text passed below, because the reader takes the
        // package year from the saved date.
        written.packageYear = 2024;
        const QByteArray bytes = requestBytes(written, QStringLiteral("05 / 03 / 2024"), kPassword);
        const RequestReading read = readRequestBytes(bytes, kPassword);
        ASSERT_FALSE(read.refusal) << read.refusal->detail.toStdString();
        // Reading the opened sheet directly must give the same request as reading the bytes, so
        // the two ways in cannot drift apart.
        ASSERT_EQ(readRequestSheet(readXls(bytes).value->WorkSheets(1)), read.request) << "round " << round;
        ASSERT_EQ(read.savedOn, QDate(2024, 3, 5)) << "round " << round;
        ASSERT_TRUE(sameOnForm(read.request, written)) << "round " << round;
        // Full equality comes last and prints both requests, since the round number alone does not
        // show which field changed.
        ASSERT_EQ(read.request, written) << "round " << round << "\nwritten:\n"
                                         << describe(written).toStdString() << "\nread:\n"
                                         << describe(read.request).toStdString();
    }
}

TEST(RequestCodec, TheOlderRemarkLayoutIsToldAndItsProcessorCellIsNoName)
{
    RequestContent content = writertest::sampleContent(14);
    QStringList lines;
    for (int k = 1; k <= 14; ++k) {
        // Remark lines name their person by folio, so the sample folios, 100 and up with one Fam,
        // are replaced by 1 to 14.
        content.personRows[static_cast<std::size_t>(k - 1)][0] = QString::number(k);
        lines << remarkLine(QString::number(k), QStringLiteral("nota %1").arg(k));
    }
    // With the list empty, buildForm draws no remarks in the current layout, and the older lines
    // added below are the only ones.
    content.remarkLines.clear();
    Application app;
    Workbook& book = writertest::buildForm(app, content, kPassword);
    // The lines go in after buildForm so that they cover what it wrote. In the older layout line n
    // sits in A(39 + n), so 14 lines run from A40 to A53 and overwrite the processor's cell.
    for (qsizetype n = 1; n <= lines.size(); ++n)
        book.WorkSheets(1).Cells(layout::olderRemarkRow(static_cast<int>(n)), 1).setValue(lines[n - 1]);

    const QByteArray bytes = writeXls(book);
    const RequestReading read = readRequestBytes(bytes, kPassword);
    ASSERT_FALSE(read.refusal);
    EXPECT_TRUE(read.olderRemarkLayout);
    EXPECT_TRUE(olderRemarkLayout(readXls(bytes).value->WorkSheets(1)));
    // The processor's cell now holds a remark, so the name reads as empty and the remark text is
    // not taken for it. The requester is still read.
    EXPECT_EQ(read.request.processor, QString());
    EXPECT_EQ(read.request.requester, content.requester);
    ASSERT_EQ(read.request.persons.size(), 14U);
    for (int k = 1; k <= 14; ++k)
        EXPECT_EQ(read.request.persons[static_cast<std::size_t>(k - 1)].Observaciones,
                  QStringLiteral("nota %1").arg(k));
}

// The package number and the save date are read in the one reading of the request, from C3 and F3
// as any writer left them; what does not read as a number or a date gives 0 and no date.
TEST(RequestCodec, TheNumberAndTheDateAreReadWithTheRequest)
{
    struct Case {
        std::variant<int, QString> c3; // a number cell or a text cell
        QString f3;
        int number;
        QDate date;
    };
    // Blanks around either value are ignored, and the date is day first with slash, hyphen or dot.
    // A negative number counts as none, 31 February has the right shape but is no date, and a date
    // with the year first is not accepted.
    const std::vector<Case> cases = {
        {45, QStringLiteral("05 / 03 / 2024"), 45, QDate(2024, 3, 5)},
        {QStringLiteral(" 12 "), QStringLiteral("5-3-2024"), 12, QDate(2024, 3, 5)},
        {QStringLiteral("12"), QStringLiteral(" 31.12.2025 "), 12, QDate(2025, 12, 31)},
        {QStringLiteral("doce"), QStringLiteral("31 / 02 / 2024"), 0, QDate()},
        {-3, QStringLiteral("2024-03-05"), 0, QDate()},
        {QString(), QString(), 0, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f3.toStdString());
        Application app;
        Workbook& book = writertest::buildForm(app, writertest::sampleContent(2), kPassword);
        Cell c3 = book.WorkSheets(1).Cells(layout::kPackageNumber.row, layout::kPackageNumber.column);
        // The lambda is called with the type the case holds, so C3 becomes a real number cell for
        // an int and a text cell for a QString. It replaces the 45 that buildForm wrote.
        std::visit([&c3](const auto& value) { c3.setValue(value); }, c.c3);
        book.WorkSheets(1).Cells(layout::kDate.row, layout::kDate.column).setValue(c.f3);
        const QByteArray bytes = writeXls(book);
        const RequestReading read = readRequestBytes(bytes, kPassword);
        ASSERT_FALSE(read.refusal);
        EXPECT_EQ(read.request.packageNumber, c.number);
        EXPECT_EQ(read.savedOn, c.date);
        // The year has no cell of its own: it follows the date in F3 and is 0 without one, even
        // when the number was read.
        EXPECT_EQ(read.request.packageYear, c.date.isValid() ? c.date.year() : 0);
        // An unreadable number or date neither refuses the file nor costs it any persons.
        EXPECT_EQ(read.request.persons.size(), 2U);
        const Request sheet = readRequestSheet(readXls(bytes).value->WorkSheets(1));
        EXPECT_EQ(sheet.packageNumber, c.number);
        EXPECT_EQ(sheet.packageYear, read.request.packageYear);
    }
}

TEST(RequestCodec, WhatIsNotARequestIsRefusedWithTheClerksMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = [&dir](const char* name, const QByteArray& bytes) {
        return workbook::fileIn(dir, name, bytes);
    };
    Application app;
    Workbook& unprotected = app.WorkBooks().Add(1);
    // The book has content but was never protected, so that is the ground for its refusal.
    unprotected.WorkSheets(1).Cells(7, 2).setValue(QStringLiteral("Ana"));
    const QByteArray request = requestBytes(packageOne(), QString(), kPassword);

    struct Case {
        QString path;
        NotARequest reason;
        QString message;
    };
    const QString missing = dir.filePath(QStringLiteral("borrado.xls"));
    // A folder with the .xls ending shows that the name alone does not make a document readable.
    QDir(dir.path()).mkdir(QStringLiteral("carpeta.xls"));
    const QString folder = dir.filePath(QStringLiteral("carpeta.xls"));
    // Each file is written while this list is built. The first 600 bytes of a real request keep
    // the whole 512-byte container header but lose nearly all that follows, so a valid signature
    // is not enough. The last file is a proper request under a different password.
    const std::vector<Case> cases = {
        {missing, NotARequest::Unreadable,
         QStringLiteral("No se pudo leer el documento %1.\nEl archivo o la carpeta no existe.").arg(missing)},
        {folder, NotARequest::Unreadable,
         QStringLiteral("No se pudo leer el documento %1.\nEs una carpeta, no un archivo.").arg(folder)},
        {file("texto.xls", "Nombre;Apellido\n"), NotARequest::NotAWorkbook, kFormato},
        {file("corto.xls", request.left(600)), NotARequest::NotAWorkbook, kFormato},
        {file("libre.xls", writeXls(unprotected)), NotARequest::NotProtected, kFormato},
        {file("otra.xls", requestBytes(packageOne(), QString(), QStringLiteral("87654321"))),
         NotARequest::OtherPassword, kFormato},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const RequestReading read = readRequest(c.path, kPassword);
        ASSERT_TRUE(read.refusal);
        EXPECT_EQ(read.refusal->reason, c.reason);
        EXPECT_EQ(read.refusal->message, c.message);
    }
    // The control case: the same bytes, uncut and read with the right password, are accepted, and
    // fileBytes returns them exactly as they were on disk.
    const RequestReading good = readRequest(file("bueno.xls", request), kPassword);
    EXPECT_FALSE(good.refusal);
    EXPECT_EQ(good.fileBytes, request);
}

// ostrevia-xls refuses a file the way the window does: the same Spanish message.
TEST(RequestCodec, TheToolGivesTheWindowsMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("carpeta.xls"));
    const QString folder = dir.filePath(QStringLiteral("carpeta.xls"));
    const QString text = dir.filePath(QStringLiteral("texto.xls"));
    QFile out(text);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Nombre;Apellido\n");
    // Closing flushes the text to disk before the separate process opens it.
    out.close();
    struct Case {
        QStringList arguments;
        QString message;
    };
    const QString unreadable =
        QStringLiteral("No se pudo leer el documento %1.\nEs una carpeta, no un archivo.");
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    // The unreadable message already names the path, while the format message does not, so the
    // tool puts the path and a colon before it.
    const std::vector<Case> cases = {
        {{QStringLiteral("dump"), folder}, unreadable.arg(folder)},
        {{QStringLiteral("pdf"), folder, pdf}, unreadable.arg(folder)},
        {{QStringLiteral("dump"), text}, text + QStringLiteral(": ") + kFormato},
        {{QStringLiteral("pdf"), text, pdf}, text + QStringLiteral(": ") + kFormato},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess tool;
        // OSTREVIA_XLS_TOOL must expand to a string literal, as QStringLiteral accepts nothing
        // else.
        tool.start(QStringLiteral(OSTREVIA_XLS_TOOL), c.arguments);
        // This is false both when the tool cannot start and when it runs longer than 30 seconds;
        // the exit code means something only after it succeeds.
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 2);
        const QString error = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_TRUE(error.contains(QStringLiteral("ostrevia-xls: ") + c.message)) << error.toStdString();
        // A refused file must leave no PDF behind.
        EXPECT_FALSE(QFile::exists(pdf));
    }
}
