// The compound-file container of one stream, laid out in one pass: every chain in consecutive
// sectors, in the order the stream (or the mini stream holding it), the mini FAT, the directory,
// the FAT and the DIFAT.
#include "workbook/ole/compoundwriter.h"

#include "workbook/ole/compoundformat.h"
#include "workbook/workbookerror.h"

#include <cstring>
#include <limits>
#include <utility>

namespace workbook::ole
{

namespace
{

constexpr std::size_t kSectorSize = kSectorSize3;
constexpr std::size_t kIdsPerSector = kSectorSize / 4;
constexpr std::size_t kIdsPerDifatSector = kIdsPerSector - 1; // the last slot links the next one
constexpr std::size_t kEntriesPerSector = kSectorSize / kEntrySize;

constexpr std::size_t sectorsFor(std::size_t bytes, std::size_t sectorSize)
{
    return (bytes + sectorSize - 1) / sectorSize;
}

// Where each part goes; sector numbers from 0, the sector after the header.
struct Layout {
    bool inMiniStream = false;
    std::size_t miniSectors = 0;    // of the stream, in the mini stream
    std::size_t streamSectors = 0;  // regular sectors of the stream, or of the mini stream
    std::size_t miniFatSectors = 0; // from firstMiniFat
    std::size_t firstMiniFat = 0;
    std::size_t directory = 0; // one sector: the root and the stream
    std::size_t firstFat = 0;
    std::size_t fatSectors = 0;
    std::size_t firstDifat = 0;
    std::size_t difatSectors = 0;
    std::size_t sectors = 0; // in all
};

Layout layoutFor(std::size_t streamSize)
{
    Layout l;
    l.inMiniStream = streamSize < kMiniStreamCutoff;
    if (l.inMiniStream) {
        l.miniSectors = sectorsFor(streamSize, kMiniSectorSize);
        l.streamSectors = sectorsFor(l.miniSectors * kMiniSectorSize, kSectorSize);
        l.miniFatSectors = sectorsFor(l.miniSectors * 4, kSectorSize);
    } else {
        l.streamSectors = sectorsFor(streamSize, kSectorSize);
    }
    l.firstMiniFat = l.streamSectors;
    l.directory = l.firstMiniFat + l.miniFatSectors;
    l.firstFat = l.directory + 1;
    // The FAT covers every sector, its own and the DIFAT's included.
    l.fatSectors = 1;
    while (l.fatSectors * kIdsPerSector < l.firstFat + l.fatSectors + l.difatSectors) {
        ++l.fatSectors;
        l.difatSectors = l.fatSectors <= kHeaderDifatSlots
                             ? 0
                             : sectorsFor(l.fatSectors - kHeaderDifatSlots, kIdsPerDifatSector);
    }
    l.firstDifat = l.firstFat + l.fatSectors;
    l.sectors = l.firstDifat + l.difatSectors;
    return l;
}

class Output
{
  public:
    explicit Output(std::size_t sectors)
        : m_bytes(static_cast<qsizetype>(kHeaderSize + kSectorSize * sectors), '\0')
    {
    }

    static std::size_t sectorAt(std::size_t sector) { return kHeaderSize + kSectorSize * sector; }

    void put16(std::size_t at, std::uint16_t v)
    {
        m_bytes[static_cast<qsizetype>(at)] = static_cast<char>(v & 0xFF);
        m_bytes[static_cast<qsizetype>(at) + 1] = static_cast<char>(v >> 8);
    }
    void put32(std::size_t at, std::uint32_t v)
    {
        put16(at, static_cast<std::uint16_t>(v & 0xFFFF));
        put16(at + 2, static_cast<std::uint16_t>(v >> 16));
    }
    void putBytes(std::size_t at, const void* data, std::size_t size)
    {
        if (size > 0)
            std::memcpy(m_bytes.data() + at, data, size);
    }
    // `count` consecutive sector numbers from `at`, each sector linking the next from `first` on,
    // the last one ending the chain.
    void putChain(std::size_t at, std::size_t first, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            put32(at + 4 * (first + i),
                  i + 1 < count ? static_cast<std::uint32_t>(first + i + 1) : kEndOfChain);
    }
    void fill32(std::size_t at, std::size_t count, std::uint32_t v)
    {
        for (std::size_t i = 0; i < count; ++i)
            put32(at + 4 * i, v);
    }

    QByteArray take() { return std::move(m_bytes); }

  private:
    QByteArray m_bytes;
};

std::uint32_t id(std::size_t sector)
{
    return static_cast<std::uint32_t>(sector);
}

void putHeader(Output& out, const Layout& l)
{
    out.putBytes(0, kSignature.data(), kSignature.size());
    out.put16(kHeaderMinorVersion, kMinorVersion);
    out.put16(kHeaderMajorVersion, kMajorVersion3);
    out.put16(kHeaderByteOrder, kByteOrderMark);
    out.put16(kHeaderSectorShift, kSectorShift3);
    out.put16(kHeaderMiniSectorShift, kMiniSectorShift);
    out.put32(kHeaderFatSectors, id(l.fatSectors));
    out.put32(kHeaderFirstDirectory, id(l.directory));
    out.put32(kHeaderMiniStreamCutoff, static_cast<std::uint32_t>(kMiniStreamCutoff));
    out.put32(kHeaderFirstMiniFat, l.miniFatSectors > 0 ? id(l.firstMiniFat) : kEndOfChain);
    out.put32(kHeaderMiniFatSectors, id(l.miniFatSectors));
    out.put32(kHeaderFirstDifat, l.difatSectors > 0 ? id(l.firstDifat) : kEndOfChain);
    out.put32(kHeaderDifatSectors, id(l.difatSectors));
    for (std::size_t slot = 0; slot < kHeaderDifatSlots; ++slot)
        out.put32(kHeaderDifat + 4 * slot, slot < l.fatSectors ? id(l.firstFat + slot) : kFreeSector);
}

// The FAT sectors beyond the header's slots, 127 to a DIFAT sector, each linking the next.
void putDifat(Output& out, const Layout& l)
{
    for (std::size_t n = 0; n < l.difatSectors; ++n) {
        const std::size_t at = Output::sectorAt(l.firstDifat + n);
        for (std::size_t slot = 0; slot < kIdsPerDifatSector; ++slot) {
            const std::size_t fat = kHeaderDifatSlots + n * kIdsPerDifatSector + slot;
            out.put32(at + 4 * slot, fat < l.fatSectors ? id(l.firstFat + fat) : kFreeSector);
        }
        out.put32(at + 4 * kIdsPerDifatSector,
                  n + 1 < l.difatSectors ? id(l.firstDifat + n + 1) : kEndOfChain);
    }
}

void putFat(Output& out, const Layout& l)
{
    const std::size_t fat = Output::sectorAt(l.firstFat);
    out.putChain(fat, 0, l.streamSectors);
    out.putChain(fat, l.firstMiniFat, l.miniFatSectors);
    out.putChain(fat, l.directory, 1);
    out.fill32(fat + 4 * l.firstFat, l.fatSectors, kFatSector);
    out.fill32(fat + 4 * l.firstDifat, l.difatSectors, kDifatSector);
    out.fill32(fat + 4 * l.sectors, l.fatSectors * kIdsPerSector - l.sectors, kFreeSector);
}

void putMiniFat(Output& out, const Layout& l)
{
    if (l.miniFatSectors == 0)
        return;
    const std::size_t miniFat = Output::sectorAt(l.firstMiniFat);
    out.putChain(miniFat, 0, l.miniSectors);
    out.fill32(miniFat + 4 * l.miniSectors, l.miniFatSectors * kIdsPerSector - l.miniSectors, kFreeSector);
}

// One directory entry at `at`: its name, type, colour black, child, no siblings, first sector and
// size.
void putEntry(Output& out, std::size_t at, const QString& name, std::uint8_t type, std::uint32_t child,
              std::uint32_t start, std::uint32_t size)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        out.put16(at + 2 * static_cast<std::size_t>(i), name[i].unicode());
    out.put16(at + kEntryNameLength,
              static_cast<std::uint16_t>(2 * (name.size() + 1))); // with the final zero
    out.putBytes(at + kEntryType, &type, 1);
    out.putBytes(at + kEntryColour, &kColourBlack, 1);
    out.put32(at + kEntryLeft, kNoStream);
    out.put32(at + kEntryRight, kNoStream);
    out.put32(at + kEntryChild, child);
    out.put32(at + kEntryStart, start);
    out.put32(at + kEntryStreamSize, size);
}

void putDirectory(Output& out, const Layout& l, const QString& streamName, std::size_t streamSize)
{
    const std::size_t directory = Output::sectorAt(l.directory);
    const std::size_t miniStreamSize = l.miniSectors * kMiniSectorSize;
    putEntry(out, directory, QStringLiteral("Root Entry"), kTypeRoot, 1, miniStreamSize > 0 ? 0 : kEndOfChain,
             static_cast<std::uint32_t>(miniStreamSize));
    // The stream's first sector: 0 of the mini stream or of the file; none when it is empty.
    putEntry(out, directory + kEntrySize, streamName, kTypeStream, kNoStream,
             streamSize > 0 ? 0 : kEndOfChain, static_cast<std::uint32_t>(streamSize));
    for (std::size_t unused = 2; unused < kEntriesPerSector; ++unused) {
        const std::size_t at = directory + unused * kEntrySize;
        out.put32(at + kEntryLeft, kNoStream);
        out.put32(at + kEntryRight, kNoStream);
        out.put32(at + kEntryChild, kNoStream);
    }
}

} // namespace

QByteArray writeCompoundFile(const QString& streamName, const std::vector<std::uint8_t>& data)
{
    if (static_cast<std::size_t>(streamName.size()) > kEntryMaxNameChars)
        throw WorkbookError(QStringLiteral("El nombre del flujo «%1» tiene más de %2 caracteres")
                                .arg(streamName)
                                .arg(kEntryMaxNameChars));
    if (data.size() > std::numeric_limits<std::uint32_t>::max())
        throw WorkbookError(
            QStringLiteral("Un flujo de %1 bytes no cabe en el archivo compuesto").arg(data.size()));

    const Layout l = layoutFor(data.size());
    Output out(l.sectors);
    putHeader(out, l);
    out.putBytes(Output::sectorAt(0), data.data(), data.size()); // the stream, or the mini stream
    putMiniFat(out, l);
    putDirectory(out, l, streamName, data.size());
    putFat(out, l);
    putDifat(out, l);
    return out.take();
}

} // namespace workbook::ole
