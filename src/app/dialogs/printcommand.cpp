// "Imprimir": choose, check, preview; the printing itself goes to the sheet painter.
#include "app/dialogs/printcommand.h"

#include "app/dialogs/prompts.h"
#include "desk/requestfiles.h"
#include "reference/atomicfile.h"
#include "workbook/protectionpassword.h"
#include "workbook/render/requestpage.h"
#include "workbook/render/sheetpainter.h"
#include "workbook/requestcodec.h"
#include "workbook/requestworkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>

namespace printing
{

namespace
{

// A printer that is about to write a PDF file itself (the print dialog's "print to file"), as
// opposed to a printer or the preview's pages.
QString pdfFileOf(QPagedPaintDevice& device)
{
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (!printer || printer->outputFormat() != QPrinter::PdfFormat || printer->outputFileName().isEmpty())
        return QString();
    const QPaintEngine* engine = printer->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Pdf)
        return QString(); // the preview draws through its own engine
    return printer->outputFileName();
}

void paintOn(QPagedPaintDevice& device, const workbook::Worksheet& sheet)
{
    QPainter painter;
    if (painter.begin(&device))
        workbook::render::paintSheetPage(painter, sheet);
}

} // namespace

void printSheet(QPagedPaintDevice& device, const workbook::Worksheet& sheet, Prompts& prompts)
{
    // Every remark line inside the form, however many the request has.
    const workbook::Worksheet page = workbook::render::requestPageSheet(sheet);
    const QString pdfFile = pdfFileOf(device);
    if (pdfFile.isEmpty()) {
        paintOn(device, page);
        return;
    }
    const QString kMsgNoSePudoGuardar = QStringLiteral("No se pudo guardar el PDF en %1.\n%2");
    const reference::Result<QByteArray> pdf = workbook::render::sheetPdf(page, device.pageLayout());
    if (!pdf.ok()) {
        prompts.showError(kMsgNoSePudoGuardar.arg(pdfFile, pdf.message()));
        return;
    }
    const reference::Result<> written = reference::writeFileAtomically(pdfFile, pdf.value);
    if (!written.ok())
        prompts.showError(kMsgNoSePudoGuardar.arg(pdfFile, reference::reasonSentence(written.message())));
}

QString printRequest(Prompts& prompts, const QString& dialogFilter, const QString& startFile)
{
    const QString fileName =
        prompts.openFileName(dialogFilter, startFile, QStringLiteral("Imprimir una solicitud"));
    if (fileName.isEmpty())
        return QString();
    return printFile(prompts, fileName);
}

QString printFile(Prompts& prompts, const QString& fileName)
{
    // The page needs the formats, which the request itself does not hold.
    const workbook::RequestWorkbook reading =
        workbook::readRequestWorkbook(fileName, workbook::protectionPassword());
    if (reading.refusal) {
        desk::showRefusal(prompts, *reading.refusal);
        return QString();
    }
    const workbook::Worksheet& sheet = reading.book->WorkSheets(1);
    const QFileInfo workbookFile(fileName);
    const QString pdfFile =
        workbookFile.absoluteDir().filePath(workbookFile.completeBaseName() + QStringLiteral(".pdf"));
    prompts.printPreview(
        workbook::render::requestPageLayout(),
        [&](QPagedPaintDevice& device) { printSheet(device, sheet, prompts); }, pdfFile);
    return fileName;
}

} // namespace printing
