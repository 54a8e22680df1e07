// A request read for printing: one read of the file gives either the refusal "Abrir" gives, with
// its message, or the request with its whole workbook.
#include "xlsbuilder.h"

#include "support/savedperson.h"
#include "support/workbookfiles.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/requestworkbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace readertest;
using workbook::NotARequest;

namespace
{

const QString kForeign = QStringLiteral(OSTREVIA_TEST_DATA "/workbook/data/foreign/");
const QString kFormato = QStringLiteral("El documento no tiene el formato correcto");

struct Case {
    const char* what;
    QString path;
    std::optional<NotARequest> reason; // nothing: a request
    QString message;                   // the refusal's message
    QString detail;                    // checked when not empty
    bool hasBook;                      // the workbook is given with the refusal or the request
    bool asOpenJudges;                 // readRequest refuses or accepts it the same way
    QString firstName;                 // the first person's name, for a request
};

} // namespace

TEST(RequestWorkbook, ReadsTheRequestWithItsWorkbookOrRefusesAsOpenDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = [&dir](const char* name, const QByteArray& bytes) {
        return workbook::fileIn(dir, name, bytes);
    };
    const QString deployment = workbook::protectionPassword();

    request::Request written;
    written.organisation = QStringLiteral("INSTITUTO SUPERIOR DE CERÁMICA");
    written.requester = QStringLiteral("Marta Quintana");
    written.processor = QStringLiteral("Rolando Fuentes");
    written.packageNumber = 17;
    written.packageYear = 2024; // the year of its date
    written.persons.push_back(support::savedPerson(
        QStringLiteral("1201"), QStringLiteral("Iñaki"), QStringLiteral("Sotolongo"), QStringLiteral("Peña"),
        QStringLiteral("85010112345"), QStringLiteral("2TU"), 2, QStringLiteral("Trae el original")));
    const QString own =
        file("propia.xls", workbook::requestBytes(written, QStringLiteral("05 / 03 / 2024"), deployment));

    // A protected first sheet that reads, and a second sheet whose text cell points past the
    // shared strings: the values "Abrir" reads are there, the workbook the page needs is not.
    const std::uint16_t verifier = workbook::passwordVerifier(deployment);
    const QString laterSheetDamaged =
        file("segunda_hoja.xls",
             compoundFile(workbookStream({{"Hoja1", protect(true) + password(verifier)},
                                          {"Hoja2", record(RecordId::LabelSst, cell(0, 0) + u32(5))}})));

    const QString tooLarge = dir.filePath(QStringLiteral("enorme.xls"));
    {
        QFile big(tooLarge);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(workbook::kMaxRequestFileBytes + 1)); // sparse: no disk used
    }
    const QString missing = dir.filePath(QStringLiteral("borrado.xls"));

    const std::vector<Case> cases = {
        {"this program's request", own, std::nullopt, {}, {}, true, true, QStringLiteral("Iñaki")},
        {"a request saved by another program",
         kForeign + "lo_request3_protected.xls",
         std::nullopt,
         {},
         {},
         true,
         true,
         QStringLiteral("Marisela")},
        {"a foreign workbook, not protected",
         kForeign + "lo_request3_unprotected.xls",
         NotARequest::NotProtected,
         kFormato,
         {},
         true,
         true,
         {}},
        {"a foreign workbook, another password",
         kForeign + "xlwt_request3_otherpassword.xls",
         NotARequest::OtherPassword,
         kFormato,
         {},
         true,
         true,
         {}},
        {"an Excel 5.0 workbook",
         kForeign + "gnumeric_biff5.xls",
         NotARequest::NotAWorkbook,
         kFormato,
         {},
         false,
         true,
         {}},
        {"garbage",
         file("texto.xls", "Nombre;Apellido\n1;Ana\n"),
         NotARequest::NotAWorkbook,
         kFormato,
         {},
         false,
         true,
         {}},
        {"an empty file",
         file("vacio.xls", QByteArray()),
         NotARequest::Empty,
         kFormato,
         QStringLiteral("El archivo está vacío"),
         false,
         true,
         {}},
        {"a missing file",
         missing,
         NotARequest::Unreadable,
         QStringLiteral("No se pudo leer el documento %1.\nEl archivo o la carpeta no existe.").arg(missing),
         {},
         false,
         true,
         {}},
        {"a file too large to be a request",
         tooLarge,
         NotARequest::NotAWorkbook,
         kFormato,
         QStringLiteral("El archivo es demasiado grande para ser una solicitud"),
         false,
         true,
         {}},
        {"a later sheet damaged",
         laterSheetDamaged,
         NotARequest::NotAWorkbook,
         kFormato,
         QStringLiteral("A text cell refers to shared string 5 of a table of 0"),
         false,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const workbook::RequestWorkbook read = workbook::readRequestWorkbook(c.path, deployment);
        EXPECT_EQ(read.book != nullptr, c.hasBook);
        if (c.reason) {
            ASSERT_TRUE(read.refusal);
            EXPECT_EQ(read.refusal->reason, *c.reason);
            EXPECT_EQ(read.refusal->message, c.message);
            if (!c.detail.isEmpty()) {
                EXPECT_EQ(read.refusal->detail, c.detail);
            }
            // The system's reason alone, for a summary that names the file itself.
            if (*c.reason == NotARequest::Unreadable) {
                EXPECT_EQ(read.refusal->systemReason, QStringLiteral("El archivo o la carpeta no existe."));
            } else {
                EXPECT_TRUE(read.refusal->systemReason.isEmpty());
            }
            EXPECT_TRUE(read.request.persons.empty());
        } else {
            ASSERT_FALSE(read.refusal) << read.refusal->detail.toStdString();
            ASSERT_FALSE(read.request.persons.empty());
            EXPECT_EQ(read.request.persons.front().Nombre, c.firstName);
            // The request is the one on the workbook's first sheet, which keeps its formats.
            ASSERT_TRUE(read.book);
            const workbook::Worksheet& sheet = read.book->WorkSheets(1);
            EXPECT_EQ(workbook::readRequestSheet(sheet), read.request);
            EXPECT_FALSE(sheet.columnWidths().empty());
        }
        if (c.asOpenJudges) {
            const workbook::RequestReading open = workbook::readRequest(c.path, deployment);
            EXPECT_EQ(open.refusal.has_value(), read.refusal.has_value());
            if (open.refusal && read.refusal) {
                EXPECT_EQ(open.refusal->reason, read.refusal->reason);
                EXPECT_EQ(open.refusal->message, read.refusal->message);
            } else {
                EXPECT_EQ(open.request, read.request);
            }
        }
    }
    EXPECT_EQ(workbook::readRequestWorkbook(own, deployment).request, written);
}
