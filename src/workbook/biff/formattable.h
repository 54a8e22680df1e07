// The workbook's font and cell-format (XF) tables, built from the distinct cell formats in use.
#pragma once

#include "workbook/spreadsheet.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace workbook::biff
{

// One FONT record as written.
struct FontRecord {
    QString name = QStringLiteral("Arial");
    std::uint16_t height = 200; // 1/20 pt
    bool bold = false;
    std::uint16_t colour = 0x7FFF; // palette index; 0x7FFF = automatic
    bool operator==(const FontRecord&) const = default;
};

// One cell XF as written: font index, horizontal alignment code, line style codes.
struct XfRecord {
    std::uint16_t font = 0;
    std::uint8_t horizontal = 0;
    std::array<std::uint8_t, 4> lines{}; // left, right, top, bottom
    bool operator==(const XfRecord&) const = default;
};

inline constexpr std::uint16_t kDefaultCellXf = 15;
inline constexpr std::uint16_t kFirstCellXf = 16;
inline constexpr std::uint16_t kFirstExtraFont = 5; // index 4 does not exist

class FormatTable
{
  public:
    // The XF index of a cell's format; the default format (or none) is the default cell XF.
    std::uint16_t xfFor(const CellFormat* format); // nullptr: the default cell format

    // FONT records after the four default ones: indices 5, 6, ...
    const std::vector<FontRecord>& extraFonts() const { return m_fonts; }
    // Cell XFs from index 16 on.
    const std::vector<XfRecord>& cellXfs() const { return m_xfs; }

  private:
    std::uint16_t xfForValue(const CellFormat* format);
    std::uint16_t fontIndex(const FontFormat& font);
    std::uint16_t xfIndex(const CellFormat& format);

    std::vector<std::pair<CellFormat, std::uint16_t>> m_formats; // each format seen, with its XF
    std::vector<XfRecord> m_xfs;
    std::vector<FontRecord> m_fonts;
    std::size_t m_lastHit = 0;
    // The XF of each format object already seen: cells that share one format object (a form
    // drawn, a workbook read) are looked up once. The formats outlive the table.
    std::unordered_map<const CellFormat*, std::uint16_t> m_byObject;
};

// The default palette's index nearest to an Excel colour number (0xBBGGRR): white is 9.
std::uint16_t paletteIndex(std::uint32_t colour);

// The XF line style code of an edge: 0 none, 1 thin, 2 medium, ...
std::uint8_t lineStyleCode(const BorderFormat& border);

// The XF horizontal alignment code: 0 general, 1 left, 2 centre, 3 right, ...
std::uint8_t horizontalCode(int alignment);

FontRecord fontRecord(const FontFormat& font);

// The other way, for a file being read: an XF line style code as the model's edge, an XF
// horizontal alignment code as the model's constant (unknown codes: none, general).
BorderFormat borderFromCode(std::uint8_t code);
int alignmentFromCode(std::uint8_t code);

// Excel's default palette, indexes 8 to 63, as 0xRRGGBB; a PALETTE record may replace it.
using ColourPalette = std::array<std::uint32_t, 56>;
const ColourPalette& defaultPalette();
// A font's colour index as the model's colour number (0xBBGGRR); nothing for the automatic
// colour (0x7FFF, the system's text colours 64 and 65) and for indexes outside the palette.
std::optional<std::uint32_t> colourFromIndex(std::uint16_t index, const ColourPalette& palette);

} // namespace workbook::biff
