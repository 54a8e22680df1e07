// Reading the top-level streams of a compound file (OLE2 structured storage) held in memory.
#pragma once

#include "workbook/bytespan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace workbook::ole
{

// Every size and sector number in the file is checked against the file's length before use, every
// byte is read through a ByteSpan that ends where its buffer ends (a sector cut short by the end
// of the file included), sector chains and the directory tree are walked with a visited set, and
// nothing is allocated beyond what the file can hold, so damaged or hostile files end in a
// WorkbookError.
class CompoundReader
{
  public:
    // Parses the header, the allocation tables and the directory.
    explicit CompoundReader(const QByteArray& file);

    // True when `bytes` begins with the compound-file signature.
    static bool hasSignature(const QByteArray& bytes);

    // The names of the streams directly inside the root storage.
    QStringList streamNames() const;

    // The whole stream named `name` (compared case-insensitively) in the root storage; nothing when
    // there is none.
    std::optional<QByteArray> readStream(const QString& name) const;

  private:
    struct Entry {
        QString name;
        std::uint8_t type = 0;
        std::uint32_t left = 0, right = 0, child = 0, start = 0;
        std::uint64_t size = 0;
    };

    void readHeader();
    void readFat();
    std::vector<std::uint32_t> fatSectorList() const;
    QByteArray readWholeChain(std::uint32_t start, const char* what) const;
    QByteArray readChain(std::uint32_t start, std::uint64_t size) const;
    QByteArray readMiniChain(std::uint32_t start, std::uint64_t size) const;
    Entry entry(std::uint32_t index) const;
    void collectRootChildren();
    ByteSpan sectorAt(std::uint32_t sector) const;

    QByteArray m_file;
    std::uint32_t m_sectorShift = 9;
    std::uint32_t m_sectorSize = 512;
    std::uint32_t m_sectorCount = 0; // sectors that start inside the file
    std::uint32_t m_fatSectors = 0, m_firstDirectory = 0, m_firstMiniFat = 0, m_miniFatSectors = 0;
    std::uint32_t m_firstDifat = 0, m_difatSectors = 0;
    bool m_version4 = false;
    std::vector<std::uint32_t> m_fat, m_miniFat;
    QByteArray m_directory;
    std::vector<Entry> m_rootChildren;
    mutable std::optional<QByteArray> m_miniStream;
};

} // namespace workbook::ole
