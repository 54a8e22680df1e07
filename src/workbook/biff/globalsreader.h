// Reading the globals substream: the sheet list, the shared strings, the workbook's protection.
#pragma once

#include "workbook/spreadsheet.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace workbook::biff
{

// One BOUNDSHEET entry.
struct SheetEntry {
    QString name;
    std::uint32_t offset = 0; // of the sheet's BOF in the stream
    std::uint8_t visibility = 0;
    std::uint8_t type = 0; // 0 worksheet, 1 macro sheet, 2 chart, 6 VBA module
};

struct GlobalsContent {
    std::vector<SheetEntry> sheets;
    std::vector<QString> sharedStrings;
    // The cell format of each XF record, by XF index; nothing where it is the default format.
    std::vector<std::shared_ptr<CellFormat>> formats;
    FontFormat standardFont; // the first FONT record
    // The number format of each XF record, by XF index, and the codes of the formats the FORMAT
    // records define (the built-in ones are not stored in the file).
    std::vector<std::uint16_t> numberFormats;
    std::map<std::uint16_t, QString> formatCodes;
    bool dates1904 = false; // DATEMODE: serial dates count from 1904 rather than 1900
    bool isProtected = false;
    std::uint16_t verifier = 0;
    std::size_t end = 0; // stream offset just past the globals' EOF
};

inline constexpr std::uint8_t kWorksheetType = 0;

// Reads the globals substream at the start of a (decrypted) BIFF8 workbook stream; the fonts,
// the cell formats, the number formats and the palette only `withFormats`.
GlobalsContent readGlobals(const QByteArray& stream, bool withFormats = true);

} // namespace workbook::biff
