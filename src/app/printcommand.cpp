// "Imprimir": choose, check, preview; the printing itself goes to the sheet painter.
#include "printcommand.h"

#include "prompts.h"
#include "reference/atomicfile.h"
#include "workbook/protectionpassword.h"
#include "workbook/render/sheetpainter.h"
#include "workbook/requestfile.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace printing
{

namespace
{

const QString kMsgFormatoIncorrecto = QStringLiteral("El documento no tiene el formato correcto");

// A printer that is about to write a PDF file itself (the print dialog's "print to file"), as
// opposed to a printer or the preview's pages.
QString pdfFileOf(QPagedPaintDevice& device)
{
    // A device that is no QPrinter gives null here and so the empty text, which sends printSheet
    // to paint straight on it.
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (!printer || printer->outputFormat() != QPrinter::PdfFormat || printer->outputFileName().isEmpty())
        return QString();
    const QPaintEngine* engine = printer->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Pdf)
        return QString(); // the preview draws through its own engine
    return printer->outputFileName();
}

// The painter ends when this returns, which completes the output before the caller goes on. A
// device that refuses to begin gets no drawing.
void paintOn(QPagedPaintDevice& device, const workbook::Worksheet& sheet)
{
    QPainter painter;
    if (painter.begin(&device))
        workbook::render::paintSheetPage(painter, sheet);
}

} // namespace

// Runs for each device the preview hands over, its own pages as well as a real print. Only a PDF
// file takes the longer way: built in memory, then written in one step, so that a failed write can
// be reported with its reason.
void printSheet(QPagedPaintDevice& device, const workbook::Worksheet& sheet, Prompts& prompts)
{
    const QString pdfFile = pdfFileOf(device);
    if (pdfFile.isEmpty()) {
        paintOn(device, sheet);
        return;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the writer before the buffer's bytes are read below.
        QPdfWriter writer(&buffer);
        // Set before painting starts, since the first page takes its size from it.
        writer.setPageLayout(device.pageLayout());
        writer.setCreator(QStringLiteral("Ostrevia Quendar"));
        paintOn(writer, sheet);
    }
    const reference::WriteOutcome outcome = reference::writeFileAtomically(pdfFile, buffer.data());
    if (!outcome.ok)
        prompts.showError(QStringLiteral("No se pudo guardar el PDF en %1.\n%2")
                              .arg(pdfFile, reference::reasonSentence(outcome.reason)));
}

// Returns the file previewed, even if nothing was printed; Imprimir1Click keeps it as the next
// starting file. The empty text leaves that one unchanged.
QString printRequest(Prompts& prompts, const QString& dialogFilter, const QString& startFile)
{
    const QString fileName = prompts.openFileName(dialogFilter, startFile);
    if (fileName.isEmpty())
        return QString();
    const workbook::RequestFile request = workbook::readRequestFile(fileName, workbook::protectionPassword());
    if (request.check != workbook::RequestCheck::Request) {
        prompts.inform(kMsgFormatoIncorrecto);
        return QString();
    }
    // Refers into the book that `request` holds, so `request` must outlive the preview.
    const workbook::Worksheet& sheet = request.book->WorkSheets(1);
    prompts.printPreview(workbook::render::requestPageLayout(),
                         [&](QPagedPaintDevice& device) { printSheet(device, sheet, prompts); });
    return fileName;
}

} // namespace printing
