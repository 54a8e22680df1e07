// ostrevia-xls-pdf IN.xls OUT.pdf: the page "Imprimir" prints, as a PDF file. Run by
// "ostrevia-xls pdf", so that the tool's other commands do without Qt Gui.
#include "reference/atomicfile.h"
#include "workbook/protectionpassword.h"
#include "workbook/render/requestpage.h"
#include "workbook/render/sheetpainter.h"
#include "workbook/requestworkbook.h"
#include "xlstoolmessages.h"

#include <QGuiApplication>
#include <QStringList>

namespace
{

// The saved request's form as one PDF page. Only a request (first sheet protected with the
// protection password) is drawn; anything else leaves OUT untouched.
int pdf(const QString& input, const QString& output)
{
    const workbook::RequestWorkbook reading =
        workbook::readRequestWorkbook(input, workbook::protectionPassword());
    if (reading.refusal)
        return xlstool::refusal(input, *reading.refusal);
    const reference::Result<QByteArray> pdf =
        workbook::render::sheetPdf(workbook::render::requestPageSheet(reading.book->WorkSheets(1)));
    if (!pdf.ok()) {
        xlstool::err() << "ostrevia-xls: " << output << ": " << pdf.message() << Qt::endl;
        return 2;
    }
    const reference::Result<> written = reference::writeFileAtomically(output, pdf.value);
    if (!written.ok()) {
        xlstool::err() << "ostrevia-xls: cannot write " << output << ": " << written.message() << Qt::endl;
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing a page needs the fonts of a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        xlstool::err() << "usage: ostrevia-xls pdf IN.xls OUT.pdf" << Qt::endl;
        return 1;
    }
    return pdf(args[1], args[2]);
}
