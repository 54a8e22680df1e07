// "Imprimir": a saved request chosen in the open dialog, checked the way "Abrir" checks it and
// shown in a print preview, from which the clerk prints it. The request on screen is not touched.
#pragma once

#include <QString>

class Prompts;
class QPagedPaintDevice;
namespace workbook
{
class Worksheet;
struct RequestRefusal;
} // namespace workbook

namespace printing
{

// Runs the command: the open dialog titled "Imprimir una solicitud" (with `dialogFilter`,
// starting at `startFile`, a file or a folder), the check, the preview. Returns the file previewed;
// the empty text when the dialog was cancelled or the file is not a request, which the clerk has
// been told.
QString printRequest(Prompts& prompts, const QString& dialogFilter, const QString& startFile);
// The same for a file already chosen (the request just saved): the check and the preview.
QString printFile(Prompts& prompts, const QString& fileName);

// Draws the page of the request on `sheet` (every remark line inside the form) on `device`: a
// printer, the preview, or a printer writing a PDF file.
// The PDF file is written whole through the program's atomic write (a failure is shown with
// `prompts` and leaves an existing file as it was), never piece by piece by the printer.
void printSheet(QPagedPaintDevice& device, const workbook::Worksheet& sheet, Prompts& prompts);

} // namespace printing
