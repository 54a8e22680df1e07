// Reading the top-level streams of a compound file held in memory, every number checked first.
#include "workbook/ole/compoundreader.h"

#include "workbook/bytespan.h"
#include "workbook/ole/compoundformat.h"
#include "workbook/workbookerror.h"

#include <algorithm>

namespace workbook::ole
{

namespace
{

// Parses a compound file held in memory and hands out, by name, the streams directly under its
// root. The constructor works in a fixed order: header, allocation table, directory, mini
// allocation table, then the list of root streams, each step relying on fields set before it. A
// later read picks the regular or the mini sector chain by the stream's size and copies the bytes
// out. Sector numbers are checked against their table and marked as visited while a chain is
// followed, so a broken or circular chain ends in WorkbookError.
[[noreturn]] void damaged(const QString& detail)
{
    throw WorkbookError(QStringLiteral("The compound document is damaged: %1").arg(detail));
}

} // namespace

bool CompoundReader::hasSignature(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArrayView(kSignature.data(), static_cast<qsizetype>(kSignature.size())));
}

CompoundReader::CompoundReader(const QByteArray& file) : m_file(file)
{
    if (!hasSignature(file))
        throw WorkbookError(QStringLiteral("The file is not an Excel 97-2003 workbook: it is not a "
                                           "compound document"));
    if (static_cast<std::size_t>(file.size()) < kHeaderSize)
        damaged(QStringLiteral("the file ends inside its header"));
    readHeader();
    readFat();
    m_directory = readWholeChain(m_firstDirectory, "directory");
    // The size test has to come first, since entry(0) reads a full 128-byte entry.
    if (static_cast<std::size_t>(m_directory.size()) < kEntrySize || entry(0).type != kTypeRoot)
        damaged(QStringLiteral("the directory has no root entry"));
    // Either sign of a missing table, an end mark as its start or a count of 0, leaves m_miniFat
    // empty; readMiniChain then refuses any small stream that is not empty.
    if (m_firstMiniFat != kEndOfChain && m_miniFatSectors != 0) {
        const QByteArray miniFat = readWholeChain(m_firstMiniFat, "mini allocation table");
        const ByteSpan entries(miniFat);
        m_miniFat.resize(entries.size() / 4);
        for (std::size_t i = 0; i < m_miniFat.size(); ++i)
            m_miniFat[i] = entries.u32(4 * i);
    }
    collectRootChildren();
}

void CompoundReader::readHeader()
{
    const ByteSpan h = ByteSpan(m_file).sub(0, kHeaderSize);
    if (h.u16(kHeaderByteOrder) != kByteOrderMark)
        damaged(QStringLiteral("unknown byte order"));
    m_sectorShift = h.u16(kHeaderSectorShift);
    const std::uint16_t major = h.u16(kHeaderMajorVersion);
    // Only the pairs 3 with 9 and 4 with 12 pass, so m_sectorSize below is either 512 or 4096 and
    // can be divided by.
    if (!((major == kMajorVersion3 && m_sectorShift == kSectorShift3) ||
          (major == kMajorVersion4 && m_sectorShift == kSectorShift4)))
        damaged(QStringLiteral("unsupported version %1 with sector shift %2").arg(major).arg(m_sectorShift));
    if (h.u16(kHeaderMiniSectorShift) != kMiniSectorShift)
        damaged(QStringLiteral("unsupported mini sector size"));
    m_version4 = major == kMajorVersion4;
    m_sectorSize = 1u << m_sectorShift;
    const auto fileSize = static_cast<std::uint64_t>(m_file.size());
    // Rounds up, so a partial last sector counts. With 512-byte sectors a file of 1300 bytes gives
    // 1299 / 512 = 2: sector 0 is whole and sector 1 holds the remaining 276 bytes.
    m_sectorCount = fileSize <= m_sectorSize
                        ? 0
                        : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                              (fileSize - 1) / m_sectorSize, kMaxRegularSector)); // header sector excluded
    m_fatSectors = h.u32(kHeaderFatSectors);
    m_firstDirectory = h.u32(kHeaderFirstDirectory);
    m_firstMiniFat = h.u32(kHeaderFirstMiniFat);
    m_miniFatSectors = h.u32(kHeaderMiniFatSectors);
    m_firstDifat = h.u32(kHeaderFirstDifat);
    m_difatSectors = h.u32(kHeaderDifatSectors);
    // Also bounds the memory that fatSectorList and readFat set aside from this declared count.
    if (m_fatSectors == 0 || m_fatSectors > m_sectorCount)
        damaged(QStringLiteral("it declares %1 allocation-table sectors in a file of %2 sectors")
                    .arg(m_fatSectors)
                    .arg(m_sectorCount));
}

// The bytes of sector `sector`: a whole sector, or what the file holds of its last one.
ByteSpan CompoundReader::sectorAt(std::uint32_t sector) const
{
    if (sector >= m_sectorCount)
        damaged(QStringLiteral("sector %1 lies beyond the end of the file").arg(sector));
    // The added 1 steps over the header, which takes up one whole sector: sector 0 starts at byte
    // 512 or at 4096. Given the check above, at least one byte of the sector lies inside the file,
    // so from() does not raise.
    return ByteSpan(m_file).from((static_cast<std::size_t>(sector) + 1) * m_sectorSize).atMost(m_sectorSize);
}

// The FAT sector numbers: the header's 109 slots, then the DIFAT sector chain. A DIFAT sector cut
// short by the end of the file holds only the numbers that lie inside it.
std::vector<std::uint32_t> CompoundReader::fatSectorList() const
{
    const ByteSpan header = ByteSpan(m_file).sub(0, kHeaderSize);
    std::vector<std::uint32_t> list;
    list.reserve(m_fatSectors);
    const std::uint32_t fromHeader =
        std::min<std::uint32_t>(m_fatSectors, static_cast<std::uint32_t>(kHeaderDifatSlots));
    for (std::uint32_t i = 0; i < fromHeader; ++i)
        list.push_back(header.u32(kHeaderDifat + std::size_t{4} * i));
    // The last number in a DIFAT sector links to the next one, so a 512-byte sector lists 512 / 4
    // - 1 = 127 FAT sectors.
    const std::uint32_t perSector = m_sectorSize / 4 - 1;
    std::vector<bool> visited(m_sectorCount);
    std::uint32_t difat = m_firstDifat;
    // Does not run at all when the header's slots already cover m_fatSectors.
    for (std::uint32_t n = 0; list.size() < m_fatSectors; ++n) {
        // Ends the walk after the declared number of DIFAT sectors, at a link outside the file (an
        // end mark is one too) or at a sector already read, which would otherwise loop.
        if (n >= m_difatSectors || difat >= m_sectorCount || visited[difat])
            damaged(QStringLiteral("the allocation table is incomplete"));
        visited[difat] = true;
        const ByteSpan data = sectorAt(difat);
        if (data.size() < m_sectorSize)
            damaged(QStringLiteral("the file ends inside the allocation table's sector %1").arg(difat));
        for (std::uint32_t i = 0; i < perSector && list.size() < m_fatSectors; ++i)
            list.push_back(data.u32(4 * std::size_t{i}));
        difat = data.u32(4 * std::size_t{perSector});
    }
    return list;
}

// The entries of a FAT sector whose end lies past the end of the file stay free.
void CompoundReader::readFat()
{
    const std::uint32_t perSector = m_sectorSize / 4;
    m_fat.assign(static_cast<std::size_t>(m_fatSectors) * perSector, kFreeSector);
    std::size_t slot = 0;
    for (const std::uint32_t sector : fatSectorList()) {
        const ByteSpan data = sectorAt(sector);
        for (std::uint32_t i = 0; i < perSector && data.holds(4 * std::size_t{i}, 4); ++i)
            m_fat[slot + i] = data.u32(4 * std::size_t{i});
        // Moves on by a whole sector's entries even when the file cut this one short, so that
        // entry n of m_fat still describes sector n.
        slot += perSector;
    }
}

// Every sector of a chain up to its end mark (the directory, the mini allocation table). A sector
// whose end lies past the end of the file is read as if padded with zero bytes.
QByteArray CompoundReader::readWholeChain(std::uint32_t start, const char* what) const
{
    QByteArray out;
    std::vector<bool> visited(m_sectorCount);
    for (std::uint32_t sector = start; sector != kEndOfChain; sector = m_fat[sector]) {
        // Guards both sectorAt and the m_fat lookup in the loop header, as the table may cover
        // fewer sectors than the file has. Special numbers other than the end mark are above any
        // sector count and fail here as well.
        if (sector >= m_sectorCount || sector >= m_fat.size() || visited[sector])
            damaged(QStringLiteral("the chain of the %1 is broken").arg(QLatin1String(what)));
        visited[sector] = true;
        const ByteSpan data = sectorAt(sector);
        data.appendTo(out);
        // Padding keeps later sectors at multiples of the sector size, where directory entries and
        // table slots are looked up by index.
        out.append(QByteArray(static_cast<qsizetype>(m_sectorSize - data.size()), '\0'));
    }
    return out;
}

// The first `size` bytes of a regular sector chain, zero bytes standing in for what lies past the
// end of the file.
QByteArray CompoundReader::readChain(std::uint32_t start, std::uint64_t size) const
{
    // The size is read from the file, so it is checked before reserve() asks for that much memory.
    if (size > static_cast<std::uint64_t>(m_sectorCount) * m_sectorSize)
        damaged(QStringLiteral("a stream of %1 bytes does not fit in the file").arg(size));
    QByteArray out;
    out.reserve(static_cast<qsizetype>(size));
    std::vector<bool> visited(m_sectorCount);
    std::uint32_t sector = start;
    // The size ends this walk, not the end mark. A stream of 5000 bytes takes ten 512-byte
    // sectors, the last giving 392 bytes; a chain that stops sooner is reported as broken, and
    // sectors beyond the size are not read.
    for (std::uint64_t done = 0; done < size; done += m_sectorSize) {
        if (sector >= m_sectorCount || sector >= m_fat.size() || visited[sector])
            damaged(QStringLiteral("a stream's sector chain is broken"));
        visited[sector] = true;
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(m_sectorSize, size - done));
        const ByteSpan data = sectorAt(sector).atMost(wanted);
        data.appendTo(out);
        out.append(QByteArray(static_cast<qsizetype>(wanted - data.size()), '\0'));
        sector = m_fat[sector];
    }
    return out;
}

// The first `size` bytes of a chain of 64-byte sectors inside the root's mini stream.
QByteArray CompoundReader::readMiniChain(std::uint32_t start, std::uint64_t size) const
{
    // Filled by the first small stream asked for and kept, so the root's own chain is read once
    // and serves later calls.
    if (!m_miniStream) {
        const Entry root = entry(0);
        const std::uint64_t rootSize = m_version4 ? root.size : (root.size & 0xFFFFFFFFu);
        m_miniStream = root.start == kEndOfChain ? QByteArray() : readChain(root.start, rootSize);
    }
    const ByteSpan miniStream(*m_miniStream);
    // Only whole mini sectors count, so the sub() below stays inside: a mini stream of 200 bytes
    // offers 3.
    const std::uint64_t sectors = miniStream.size() / kMiniSectorSize;
    if (size > sectors * kMiniSectorSize)
        damaged(QStringLiteral("a small stream of %1 bytes does not fit in the mini stream").arg(size));
    QByteArray out;
    out.reserve(static_cast<qsizetype>(size));
    std::vector<bool> visited(sectors);
    std::uint32_t sector = start;
    for (std::uint64_t done = 0; done < size; done += kMiniSectorSize) {
        if (sector >= sectors || sector >= m_miniFat.size() || visited[sector])
            damaged(QStringLiteral("a small stream's sector chain is broken"));
        visited[sector] = true;
        // Mini sector 5 starts at byte 320 of the mini stream. A stream of 100 bytes takes 64 from
        // its first mini sector and 36 from its second.
        miniStream
            .sub(std::size_t{sector} * kMiniSectorSize,
                 static_cast<std::size_t>(std::min<std::uint64_t>(kMiniSectorSize, size - done)))
            .appendTo(out);
        sector = m_miniFat[sector];
    }
    return out;
}

CompoundReader::Entry CompoundReader::entry(std::uint32_t index) const
{
    const ByteSpan p = ByteSpan(m_directory).sub(std::size_t{index} * kEntrySize, kEntrySize);
    Entry e;
    // The stored length is capped at 2 * 32 = 64 bytes, the room before the length field itself,
    // so a larger value cannot pull other fields into the name.
    const std::size_t nameBytes =
        std::min<std::size_t>(p.u16(kEntryNameLength), 2 * (kEntryMaxNameChars + 1));
    // A length of 18 stands for eight characters and the final zero, where the loop breaks off. An
    // odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < nameBytes; i += 2) {
        const QChar c(p.u16(i));
        if (c.isNull())
            break;
        e.name.append(c);
    }
    e.type = p.u8(kEntryType);
    e.left = p.u32(kEntryLeft);
    e.right = p.u32(kEntryRight);
    e.child = p.u32(kEntryChild);
    e.start = p.u32(kEntryStart);
    e.size = p.u64(kEntryStreamSize);
    if (!m_version4)
        e.size &= 0xFFFFFFFFu; // version 3 writers may leave garbage in the high half
    return e;
}

// Walks the root's sibling tree without recursion, so a deep or cyclic tree cannot exhaust the stack.
void CompoundReader::collectRootChildren()
{
    const auto count = static_cast<std::uint32_t>(m_directory.size() / kEntrySize);
    std::vector<bool> visited(count);
    // Entry 0 is the root itself; marking it makes a link back to it an error.
    visited[0] = true;
    std::vector<std::uint32_t> pending{entry(0).child};
    while (!pending.empty()) {
        const std::uint32_t index = pending.back();
        pending.pop_back();
        // Has to precede the range check, which would take this mark for a broken link.
        if (index == kNoStream)
            continue;
        if (index >= count || visited[index])
            damaged(QStringLiteral("the directory tree is broken"));
        visited[index] = true;
        Entry e = entry(index);
        // Only sibling links are followed. The child of a storage is not, so streams nested in
        // storages are never listed, while the storage's siblings still are.
        pending.push_back(e.left);
        pending.push_back(e.right);
        if (e.type == kTypeStream)
            m_rootChildren.push_back(std::move(e));
    }
}

QStringList CompoundReader::streamNames() const
{
    QStringList names;
    // Names come in the order of the tree walk, which is not sorted.
    for (const Entry& e : m_rootChildren)
        names.append(e.name);
    return names;
}

std::optional<QByteArray> CompoundReader::readStream(const QString& name) const
{
    const auto it = std::find_if(m_rootChildren.begin(), m_rootChildren.end(), [&](const Entry& e) {
        return e.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    // No value means that no root stream has this name, which differs from an empty array for a
    // stream of size 0.
    if (it == m_rootChildren.end())
        return std::nullopt;
    // A stream of 4095 bytes is read through the mini chain, one of 4096 through regular sectors;
    // the start number means a different table in each case.
    if (it->size < kMiniStreamCutoff)
        return readMiniChain(it->start, it->size);
    return readChain(it->start, it->size);
}

} // namespace workbook::ole
