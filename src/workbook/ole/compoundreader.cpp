// Reading the top-level streams of a compound file held in memory, every number checked first.
#include "workbook/ole/compoundreader.h"

#include "workbook/spreadsheet.h"

#include <algorithm>
#include <cstring>

namespace workbook::ole
{

namespace
{

constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr int kHeaderMajorVersion = 0x1A;
constexpr int kHeaderByteOrder = 0x1C;
constexpr int kHeaderSectorShift = 0x1E;
constexpr int kHeaderMiniSectorShift = 0x20;
constexpr int kHeaderFatSectors = 0x2C;
constexpr int kHeaderFirstDirectory = 0x30;
constexpr int kHeaderFirstMiniFat = 0x3C;
constexpr int kHeaderMiniFatSectors = 0x40;
constexpr int kHeaderFirstDifat = 0x44;
constexpr int kHeaderDifatSectors = 0x48;
constexpr int kHeaderDifat = 0x4C;
constexpr int kHeaderDifatSlots = 109;
constexpr int kHeaderSize = 512;

constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

constexpr int kEntrySize = 128;
constexpr int kEntryNameLength = 0x40;
constexpr int kEntryType = 0x42;
constexpr int kEntryLeft = 0x44;
constexpr int kEntryRight = 0x48;
constexpr int kEntryChild = 0x4C;
constexpr int kEntryStart = 0x74;
constexpr int kEntrySize64 = 0x78;
constexpr std::uint8_t kTypeStream = 2;
constexpr std::uint8_t kTypeRoot = 5;

constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::uint64_t kMiniStreamCutoff = 4096;

[[noreturn]] void damaged(const QString& detail)
{
    throw WorkbookError(QStringLiteral("The compound document is damaged: %1").arg(detail));
}

std::uint16_t le16(const char* p)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t le32(const char* p)
{
    return le16(p) | (static_cast<std::uint32_t>(le16(p + 2)) << 16);
}

} // namespace

bool CompoundReader::hasSignature(const QByteArray& bytes)
{
    return bytes.size() >= 8 && std::memcmp(bytes.constData(), kSignature, 8) == 0;
}

CompoundReader::CompoundReader(const QByteArray& file) : m_file(file)
{
    if (!hasSignature(file))
        throw WorkbookError(QStringLiteral("The file is not an Excel 97-2003 workbook: it is not a "
                                           "compound document"));
    if (file.size() < kHeaderSize)
        damaged(QStringLiteral("the file ends inside its header"));
    readHeader();
    readFat();
    m_directory = readWholeChain(m_firstDirectory, "directory");
    if (m_directory.size() < kEntrySize || entry(0).type != kTypeRoot)
        damaged(QStringLiteral("the directory has no root entry"));
    if (m_firstMiniFat != kEndOfChain && m_miniFatSectors != 0) {
        const QByteArray miniFat = readWholeChain(m_firstMiniFat, "mini allocation table");
        m_miniFat.resize(static_cast<std::size_t>(miniFat.size()) / 4);
        for (std::size_t i = 0; i < m_miniFat.size(); ++i)
            m_miniFat[i] = le32(miniFat.constData() + 4 * i);
    }
    collectRootChildren();
}

void CompoundReader::readHeader()
{
    const char* h = m_file.constData();
    if (le16(h + kHeaderByteOrder) != 0xFFFE)
        damaged(QStringLiteral("unknown byte order"));
    m_sectorShift = le16(h + kHeaderSectorShift);
    const std::uint16_t major = le16(h + kHeaderMajorVersion);
    if (!((major == 3 && m_sectorShift == 9) || (major == 4 && m_sectorShift == 12)))
        damaged(QStringLiteral("unsupported version %1 with sector shift %2").arg(major).arg(m_sectorShift));
    if (le16(h + kHeaderMiniSectorShift) != 6)
        damaged(QStringLiteral("unsupported mini sector size"));
    m_version4 = major == 4;
    m_sectorSize = 1u << m_sectorShift;
    const auto fileSize = static_cast<std::uint64_t>(m_file.size());
    m_sectorCount = fileSize <= m_sectorSize
                        ? 0
                        : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                              (fileSize - 1) / m_sectorSize, kMaxRegularSector)); // header sector excluded
    m_fatSectors = le32(h + kHeaderFatSectors);
    m_firstDirectory = le32(h + kHeaderFirstDirectory);
    m_firstMiniFat = le32(h + kHeaderFirstMiniFat);
    m_miniFatSectors = le32(h + kHeaderMiniFatSectors);
    m_firstDifat = le32(h + kHeaderFirstDifat);
    m_difatSectors = le32(h + kHeaderDifatSectors);
    if (m_fatSectors == 0 || m_fatSectors > m_sectorCount)
        damaged(QStringLiteral("it declares %1 allocation-table sectors in a file of %2 sectors")
                    .arg(m_fatSectors)
                    .arg(m_sectorCount));
}

const char* CompoundReader::sectorAt(std::uint32_t sector) const
{
    if (sector >= m_sectorCount)
        damaged(QStringLiteral("sector %1 lies beyond the end of the file").arg(sector));
    return m_file.constData() + (static_cast<std::size_t>(sector) + 1) * m_sectorSize;
}

// The FAT sector numbers: the header's 109 slots, then the DIFAT sector chain.
std::vector<std::uint32_t> CompoundReader::fatSectorList() const
{
    std::vector<std::uint32_t> list;
    list.reserve(m_fatSectors);
    const std::uint32_t fromHeader = std::min<std::uint32_t>(m_fatSectors, kHeaderDifatSlots);
    for (std::uint32_t i = 0; i < fromHeader; ++i)
        list.push_back(le32(m_file.constData() + kHeaderDifat + 4 * i));
    const std::uint32_t perSector = m_sectorSize / 4 - 1;
    std::vector<bool> visited(m_sectorCount);
    std::uint32_t difat = m_firstDifat;
    for (std::uint32_t n = 0; list.size() < m_fatSectors; ++n) {
        if (n >= m_difatSectors || difat >= m_sectorCount || visited[difat])
            damaged(QStringLiteral("the allocation table is incomplete"));
        visited[difat] = true;
        const char* data = sectorAt(difat);
        for (std::uint32_t i = 0; i < perSector && list.size() < m_fatSectors; ++i)
            list.push_back(le32(data + 4 * i));
        difat = le32(data + 4 * perSector);
    }
    return list;
}

// A sector whose end lies past the end of the file is read as if padded with zero bytes.
void CompoundReader::readFat()
{
    const std::uint32_t perSector = m_sectorSize / 4;
    m_fat.assign(static_cast<std::size_t>(m_fatSectors) * perSector, kNoStream);
    std::size_t slot = 0;
    for (const std::uint32_t sector : fatSectorList()) {
        const char* data = sectorAt(sector);
        const auto available = static_cast<std::size_t>(m_file.constData() + m_file.size() - data) / 4;
        for (std::uint32_t i = 0; i < perSector && i < available; ++i)
            m_fat[slot + i] = le32(data + 4 * i);
        slot += perSector;
    }
}

// Every sector of a chain up to its end mark (the directory, the mini allocation table).
QByteArray CompoundReader::readWholeChain(std::uint32_t start, const char* what) const
{
    QByteArray out;
    std::vector<bool> visited(m_sectorCount);
    for (std::uint32_t sector = start; sector != kEndOfChain; sector = m_fat[sector]) {
        if (sector >= m_sectorCount || sector >= m_fat.size() || visited[sector])
            damaged(QStringLiteral("the chain of the %1 is broken").arg(QLatin1String(what)));
        visited[sector] = true;
        const char* data = sectorAt(sector);
        const auto available = std::min<qsizetype>(m_sectorSize, m_file.constData() + m_file.size() - data);
        out.append(data, available);
        out.append(QByteArray(m_sectorSize - available, '\0'));
    }
    return out;
}

// The first `size` bytes of a regular sector chain.
QByteArray CompoundReader::readChain(std::uint32_t start, std::uint64_t size) const
{
    if (size > static_cast<std::uint64_t>(m_sectorCount) * m_sectorSize)
        damaged(QStringLiteral("a stream of %1 bytes does not fit in the file").arg(size));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    std::vector<bool> visited(m_sectorCount);
    std::uint32_t sector = start;
    for (std::uint64_t done = 0; done < size; done += m_sectorSize) {
        if (sector >= m_sectorCount || sector >= m_fat.size() || visited[sector])
            damaged(QStringLiteral("a stream's sector chain is broken"));
        visited[sector] = true;
        const char* data = sectorAt(sector);
        const auto fileLeft = static_cast<std::uint64_t>(m_file.constData() + m_file.size() - data);
        const std::uint64_t wanted = std::min<std::uint64_t>(m_sectorSize, size - done);
        const std::uint64_t copied = std::min(wanted, fileLeft);
        std::memcpy(out.data() + done, data, copied);
        std::memset(out.data() + done + copied, 0, wanted - copied);
        sector = m_fat[sector];
    }
    return out;
}

// The first `size` bytes of a chain of 64-byte sectors inside the root's mini stream.
QByteArray CompoundReader::readMiniChain(std::uint32_t start, std::uint64_t size) const
{
    if (!m_miniStream) {
        const Entry root = entry(0);
        const std::uint64_t rootSize = m_version4 ? root.size : (root.size & 0xFFFFFFFFu);
        m_miniStream = root.start == kEndOfChain ? QByteArray() : readChain(root.start, rootSize);
    }
    const std::uint64_t sectors = static_cast<std::uint64_t>(m_miniStream->size()) / kMiniSectorSize;
    if (size > sectors * kMiniSectorSize)
        damaged(QStringLiteral("a small stream of %1 bytes does not fit in the mini stream").arg(size));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    std::vector<bool> visited(sectors);
    std::uint32_t sector = start;
    for (std::uint64_t done = 0; done < size; done += kMiniSectorSize) {
        if (sector >= sectors || sector >= m_miniFat.size() || visited[sector])
            damaged(QStringLiteral("a small stream's sector chain is broken"));
        visited[sector] = true;
        std::memcpy(out.data() + done, m_miniStream->constData() + std::size_t{sector} * kMiniSectorSize,
                    std::min<std::uint64_t>(kMiniSectorSize, size - done));
        sector = m_miniFat[sector];
    }
    return out;
}

CompoundReader::Entry CompoundReader::entry(std::uint32_t index) const
{
    const char* p = m_directory.constData() + std::size_t{index} * kEntrySize;
    Entry e;
    const std::uint16_t nameBytes = std::min<std::uint16_t>(le16(p + kEntryNameLength), 64);
    for (int i = 0; i + 1 < nameBytes; i += 2) {
        const QChar c(le16(p + i));
        if (c.isNull())
            break;
        e.name.append(c);
    }
    e.type = static_cast<std::uint8_t>(p[kEntryType]);
    e.left = le32(p + kEntryLeft);
    e.right = le32(p + kEntryRight);
    e.child = le32(p + kEntryChild);
    e.start = le32(p + kEntryStart);
    e.size = le32(p + kEntrySize64) | (static_cast<std::uint64_t>(le32(p + kEntrySize64 + 4)) << 32);
    if (!m_version4)
        e.size &= 0xFFFFFFFFu; // version 3 writers may leave garbage in the high half
    return e;
}

// Walks the root's sibling tree without recursion, so a deep or cyclic tree cannot exhaust the stack.
void CompoundReader::collectRootChildren()
{
    const auto count = static_cast<std::uint32_t>(m_directory.size() / kEntrySize);
    std::vector<bool> visited(count);
    visited[0] = true;
    std::vector<std::uint32_t> pending{entry(0).child};
    while (!pending.empty()) {
        const std::uint32_t index = pending.back();
        pending.pop_back();
        if (index == kNoStream)
            continue;
        if (index >= count || visited[index])
            damaged(QStringLiteral("the directory tree is broken"));
        visited[index] = true;
        Entry e = entry(index);
        pending.push_back(e.left);
        pending.push_back(e.right);
        if (e.type == kTypeStream)
            m_rootChildren.push_back(std::move(e));
    }
}

QStringList CompoundReader::streamNames() const
{
    QStringList names;
    for (const Entry& e : m_rootChildren)
        names.append(e.name);
    return names;
}

std::optional<QByteArray> CompoundReader::readStream(const QString& name) const
{
    const auto it = std::find_if(m_rootChildren.begin(), m_rootChildren.end(), [&](const Entry& e) {
        return e.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == m_rootChildren.end())
        return std::nullopt;
    if (it->size < kMiniStreamCutoff)
        return readMiniChain(it->start, it->size);
    return readChain(it->start, it->size);
}

} // namespace workbook::ole
