// Fonts and cell XFs of the workbook: deduplication and the mapping of the model's constants.
#include "workbook/biff/formattable.h"

#include <algorithm>
#include <limits>

namespace workbook::biff
{

namespace
{

// Excel's default palette from index 8 on, as 0xRRGGBB.
constexpr ColourPalette kPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
// Slot 0 of the palette has index 8, so the 56 slots cover indexes 8 to 63.
constexpr std::uint16_t kFirstPaletteIndex = 8;

// Limits the distinct XFs, not the cells or format objects. The highest index is then 16 + 3999 =
// 4015, well inside 16 bits.
constexpr std::size_t kMaxCellXfs = 4000;

// Sums the squared differences of the three channels. The result is at most 3 * 255 * 255 =
// 195075, so an int holds it.
int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

} // namespace

std::uint16_t paletteIndex(std::uint32_t colour)
{
    // Swaps the outer bytes to match the palette's 0xRRGGBB order: red arrives as 0x0000FF,
    // becomes 0xFF0000 and is found in slot 2, index 10.
    const std::uint32_t rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    std::size_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        const int distance = channelDistance(rgb, kPalette[i]);
        // The strict comparison keeps the first of equal entries. Blue is in slots 4 and 31, and
        // gets index 12, not 39.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint16_t>(kFirstPaletteIndex + best);
}

std::uint8_t lineStyleCode(const BorderFormat& border)
{
    // Only the dashed styles with two codes use this; any weight other than medium gets their thin
    // code. Dotted, double and slanted lines ignore the weight.
    const bool medium = border.weight == xlMedium;
    switch (border.lineStyle) {
    case xlLineStyleNone:
        return 0;
    case xlContinuous:
        switch (border.weight) {
        case xlHairline:
            return 7;
        case xlThin:
            return 1;
        case xlMedium:
            return 2;
        case xlThick:
            return 5;
        }
        // Reached when the weight is none of the four above. Without the throw, control would fall
        // through into the xlDash case.
        throw WorkbookError(QStringLiteral("Grosor de borde desconocido: %1").arg(border.weight));
    case xlDash:
        return medium ? 8 : 3;
    case xlDot:
        return 4;
    case xlDouble:
        return 6;
    case xlDashDot:
        return medium ? 10 : 9;
    case xlDashDotDot:
        return medium ? 12 : 11;
    case xlSlantDashDot:
        return 13;
    }
    throw WorkbookError(QStringLiteral("Estilo de línea de borde desconocido: %1").arg(border.lineStyle));
}

// The codes 0 to 7 are also the positions in the array of alignmentFromCode(), so a change to one
// must be made in the other.
std::uint8_t horizontalCode(int alignment)
{
    switch (alignment) {
    case xlHAlignGeneral:
        return 0;
    case xlHAlignLeft:
        return 1;
    case xlHAlignCenter:
        return 2;
    case xlHAlignRight:
        return 3;
    case xlHAlignFill:
        return 4;
    case xlHAlignJustify:
        return 5;
    case xlHAlignCenterAcrossSelection:
        return 6;
    case xlHAlignDistributed:
        return 7;
    }
    throw WorkbookError(QStringLiteral("Alineación horizontal desconocida: %1").arg(alignment));
}

// Each code from 1 to 13 gives an edge that lineStyleCode() turns back into the same code. The
// other direction can lose the weight: a thick dotted edge is written as 4 and comes back thin.
BorderFormat borderFromCode(std::uint8_t code)
{
    switch (code) {
    case 1:
        return {xlContinuous, xlThin};
    case 2:
        return {xlContinuous, xlMedium};
    case 3:
        return {xlDash, xlThin};
    case 4:
        return {xlDot, xlThin};
    case 5:
        return {xlContinuous, xlThick};
    case 6:
        return {xlDouble, xlThick};
    case 7:
        return {xlContinuous, xlHairline};
    case 8:
        return {xlDash, xlMedium};
    case 9:
        return {xlDashDot, xlThin};
    case 10:
        return {xlDashDot, xlMedium};
    case 11:
        return {xlDashDotDot, xlThin};
    case 12:
        return {xlDashDotDot, xlMedium};
    case 13:
        return {xlSlantDashDot, xlMedium};
    default:
        return {}; // 0, and codes the format does not define: no line
    }
}

int alignmentFromCode(std::uint8_t code)
{
    static constexpr std::array<int, 8> kAlignments = {xlHAlignGeneral,
                                                       xlHAlignLeft,
                                                       xlHAlignCenter,
                                                       xlHAlignRight,
                                                       xlHAlignFill,
                                                       xlHAlignJustify,
                                                       xlHAlignCenterAcrossSelection,
                                                       xlHAlignDistributed};
    return code < kAlignments.size() ? kAlignments[code] : xlHAlignGeneral;
}

const ColourPalette& defaultPalette()
{
    return kPalette;
}

std::optional<std::uint32_t> colourFromIndex(std::uint16_t index, const ColourPalette& palette)
{
    // Indexes 0 to 7 are the fixed colours black, white, red, green, blue, yellow, magenta, cyan,
    // the same as the palette's first eight.
    const std::size_t slot = index < kFirstPaletteIndex ? index : index - kFirstPaletteIndex;
    // Also catches the automatic colours: index 64 gives slot 56, one past the end, and 0x7FFF
    // lies far beyond it.
    if (slot >= palette.size())
        return std::nullopt;
    // The fixed indexes read the default palette even when the caller passes another, so a
    // replaced palette leaves them unchanged.
    const std::uint32_t rgb = index < kFirstPaletteIndex ? kPalette[slot] : palette[slot];
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

FontRecord fontRecord(const FontFormat& font)
{
    FontRecord record;
    record.name = font.name;
    // Points become twentieths of a point: 10 gives 200, the default height. The clamp turns a
    // size of 0 into 1 point and keeps the largest at 8180.
    record.height = static_cast<std::uint16_t>(std::clamp(font.size, 1, 409) * 20);
    record.bold = font.bold;
    record.colour = font.color ? paletteIndex(*font.color) : 0x7FFF;
    return record;
}

std::uint16_t FormatTable::fontIndex(const FontFormat& font)
{
    const FontRecord record = fontRecord(font);
    // A font equal to the default record uses font 0 and adds nothing to m_fonts.
    if (record == FontRecord{})
        return 0;
    // The converted records are compared, so two colours that land on the same palette index share
    // one font.
    const auto it = std::find(m_fonts.begin(), m_fonts.end(), record);
    if (it != m_fonts.end())
        return static_cast<std::uint16_t>(kFirstExtraFont + (it - m_fonts.begin()));
    m_fonts.push_back(record);
    return static_cast<std::uint16_t>(kFirstExtraFont + m_fonts.size() - 1);
}

std::uint16_t FormatTable::xfFor(const CellFormat* format)
{
    if (!format)
        return kDefaultCellXf;
    // The key is the object's address, so a format must not change after its first lookup: the XF
    // found then would still be returned.
    if (const auto known = m_byObject.find(format); known != m_byObject.end())
        return known->second;
    const std::uint16_t xf = xfForValue(format);
    m_byObject.emplace(format, xf);
    return xf;
}

std::uint16_t FormatTable::xfForValue(const CellFormat* format)
{
    // Neighbouring cells mostly share a format: try the last one first.
    if (m_lastHit < m_formats.size() && m_formats[m_lastHit].first == *format)
        return m_formats[m_lastHit].second;
    // Equal formats held in separate objects meet here and share one entry.
    const auto it = std::find_if(m_formats.begin(), m_formats.end(),
                                 [&](const auto& known) { return known.first == *format; });
    if (it != m_formats.end()) {
        m_lastHit = static_cast<std::size_t>(it - m_formats.begin());
        return it->second;
    }
    // xfIndex() runs before the entry is added, so if it throws, m_formats stays as it was.
    m_formats.emplace_back(*format, xfIndex(*format));
    m_lastHit = m_formats.size() - 1;
    return m_formats.back().second;
}

std::uint16_t FormatTable::xfIndex(const CellFormat& format)
{
    XfRecord xf;
    xf.font = fontIndex(format.font);
    xf.horizontal = horizontalCode(format.horizontalAlignment);
    const auto edge = [&](EdgeIndex e) { return lineStyleCode(format.borders[static_cast<std::size_t>(e)]); };
    // Edges are picked by name because XfRecord fixes its own order: left, right, top, bottom.
    xf.lines = {edge(EdgeIndex::Left), edge(EdgeIndex::Right), edge(EdgeIndex::Top), edge(EdgeIndex::Bottom)};
    // An XF with font 0, general alignment and no lines is the default one, so it takes no place
    // in m_xfs.
    if (xf == XfRecord{})
        return kDefaultCellXf;
    // Formats that differ in the model can still give the same record, for example dotted edges of
    // different weight, and then share an XF.
    const auto it = std::find(m_xfs.begin(), m_xfs.end(), xf);
    if (it != m_xfs.end())
        return static_cast<std::uint16_t>(kFirstCellXf + (it - m_xfs.begin()));
    // Tested after the search, so a full table still serves formats whose XF already exists.
    if (m_xfs.size() >= kMaxCellXfs)
        throw WorkbookError(QStringLiteral("El libro usa más de %1 formatos de celda").arg(kMaxCellXfs));
    m_xfs.push_back(xf);
    // The position in m_xfs fixes the index, the first entry being 16, so entries must not be
    // reordered or removed once handed out.
    return static_cast<std::uint16_t>(kFirstCellXf + m_xfs.size() - 1);
}

} // namespace workbook::biff
