// A request written on the form and read back: the same request, for every request the window can
// make; files that are not requests refused with the clerk's message.
#include "formfixture.h"

#include "support/workbookfiles.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace workbook;

namespace
{

const QString kPassword = QStringLiteral("12345678");
const QString kFormato = QStringLiteral("El documento no tiene el formato correcto");

// Texts the clerk can type: Latin letters, accents, digits, blanks, punctuation, and now and then
// characters outside Latin-1.
QString someText(std::mt19937& random, int maxLength, const QString& alphabet)
{
    const int length = std::uniform_int_distribution<int>(0, maxLength)(random);
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random)];
    return text;
}

const QString kLetters = QStringLiteral("abcdeñáéíóúüABCDEÑÁÉ ,.;:'\"()/Ωω李0123456789");
const QString kCatalogLetters = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZÁÉÍÓÚ 0123456789.,");

// A request as the window makes one: distinct folios or relation words (a remark line names its
// person by them), a non-empty name, counts that are whole numbers, remarks on some persons, the
// organisation a catalog line in capitals, names without the hyphen that opens a remark.
Request generatedRequest(std::mt19937& random)
{
    static const QStringList relations = {QStringLiteral("Menor"), QStringLiteral("Fam"),
                                          QStringLiteral("Poder")};
    Request request;
    request.organisation = someText(random, 60, kCatalogLetters);
    request.studyDocuments = random() % 2 == 0;
    request.requester = someText(random, 40, kLetters);
    request.processor = someText(random, 40, kLetters);
    const int persons = std::uniform_int_distribution<int>(0, layout::kPersonRows)(random);
    QStringList numeros;
    for (int k = 0; k < persons; ++k) {
        RequestPerson person;
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind == 0 && !numeros.contains(QString()))
            person.numero = QString();
        else if (kind == 1 && !numeros.contains(relations[k % 3]))
            person.numero = relations[k % 3];
        else
            person.numero = QString::number(1000 + 7 * k);
        numeros << person.numero;
        person.nombre = QStringLiteral("N") + someText(random, 30, kLetters);
        person.primerApellido = someText(random, 30, kLetters);
        person.segundoApellido = someText(random, 30, kLetters);
        person.identificador = someText(random, 11, QStringLiteral("ABCX0123456789"));
        person.documentos = someText(random, 60, QStringLiteral("0123456789TUCNAB, "));
        person.count = std::uniform_int_distribution<std::int32_t>(0, 500)(random);
        if (random() % 2 == 0)
            person.remark = someText(random, 200, kLetters + QStringLiteral("-"));
        request.persons.push_back(person);
    }
    return request;
}

QString describe(const Request& request)
{
    QString text = request.organisation + QStringLiteral(" | ") + request.requester + QStringLiteral(" | ") +
                   request.processor;
    for (const RequestPerson& p : request.persons)
        text += QStringLiteral("\n%1 %2 %3 [%4]").arg(p.numero, p.nombre).arg(p.count).arg(p.remark);
    return text;
}

} // namespace

TEST(RequestCodec, EveryGeneratedRequestReadsBackAsWritten)
{
    std::mt19937 random(20240305);
    for (int round = 0; round < 300; ++round) {
        const Request written = generatedRequest(random);
        const QByteArray bytes =
            requestBytes(written, 1 + round, QStringLiteral("05 / 03 / 2024"), kPassword);
        const RequestReading read = readRequestBytes(bytes, kPassword);
        ASSERT_FALSE(read.refusal) << read.refusal->detail.toStdString();
        ASSERT_EQ(readRequestSheet(readXls(bytes)->WorkSheets(1)), read.request) << "round " << round;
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
        content.personRows[static_cast<std::size_t>(k - 1)][0] = QString::number(k);
        lines << remarkLine(QString::number(k), QStringLiteral("nota %1").arg(k));
    }
    content.remarkLines.clear();
    Application app;
    Workbook& book = writertest::buildForm(app, content, kPassword);
    for (qsizetype n = 1; n <= lines.size(); ++n)
        book.WorkSheets(1).Cells(layout::olderRemarkRow(static_cast<int>(n)), 1).setValue(lines[n - 1]);

    const RequestReading read = readRequestBytes(writeXls(book), kPassword);
    ASSERT_FALSE(read.refusal);
    EXPECT_TRUE(read.request.olderRemarkLayout);
    EXPECT_EQ(read.request.processor, QString());
    EXPECT_EQ(read.request.requester, content.requester);
    ASSERT_EQ(read.request.persons.size(), 14U);
    for (int k = 1; k <= 14; ++k)
        EXPECT_EQ(read.request.persons[static_cast<std::size_t>(k - 1)].remark,
                  QStringLiteral("nota %1").arg(k));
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
    unprotected.WorkSheets(1).Cells(7, 2).setValue(QStringLiteral("Ana"));
    const QByteArray request = requestBytes(Request{}, 1, QString(), kPassword);

    struct Case {
        QString path;
        NotARequest reason;
        QString message;
    };
    const QString missing = dir.filePath(QStringLiteral("borrado.xls"));
    QDir(dir.path()).mkdir(QStringLiteral("carpeta.xls"));
    const QString folder = dir.filePath(QStringLiteral("carpeta.xls"));
    const std::vector<Case> cases = {
        {missing, NotARequest::Unreadable,
         QStringLiteral("No se pudo leer el documento %1.\nEl archivo o la carpeta no existe.").arg(missing)},
        {folder, NotARequest::Unreadable,
         QStringLiteral("No se pudo leer el documento %1.\nEs una carpeta, no un archivo.").arg(folder)},
        {file("texto.xls", "Nombre;Apellido\n"), NotARequest::NotAWorkbook, kFormato},
        {file("corto.xls", request.left(600)), NotARequest::NotAWorkbook, kFormato},
        {file("libre.xls", writeXls(unprotected)), NotARequest::NotProtected, kFormato},
        {file("otra.xls", requestBytes(Request{}, 1, QString(), QStringLiteral("87654321"))),
         NotARequest::OtherPassword, kFormato},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const RequestReading read = readRequest(c.path, kPassword);
        ASSERT_TRUE(read.refusal);
        EXPECT_EQ(read.refusal->reason, c.reason);
        EXPECT_EQ(read.refusal->message, c.message);
    }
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
    out.close();
    struct Case {
        QStringList arguments;
        QString message;
    };
    const QString unreadable =
        QStringLiteral("No se pudo leer el documento %1.\nEs una carpeta, no un archivo.");
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    const std::vector<Case> cases = {
        {{QStringLiteral("dump"), folder}, unreadable.arg(folder)},
        {{QStringLiteral("pdf"), folder, pdf}, unreadable.arg(folder)},
        {{QStringLiteral("dump"), text}, text + QStringLiteral(": ") + kFormato},
        {{QStringLiteral("pdf"), text, pdf}, text + QStringLiteral(": ") + kFormato},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess tool;
        tool.start(QStringLiteral(OSTREVIA_XLS_TOOL), c.arguments);
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 2);
        const QString error = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_TRUE(error.contains(QStringLiteral("ostrevia-xls: ") + c.message)) << error.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}
