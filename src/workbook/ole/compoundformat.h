// The layout of a compound file (OLE2 structured storage), which the reader and the writer share:
// the header's fields, the sector sizes, the special sector numbers and the directory entry.
//
// A file is a 512-byte header followed by sectors numbered from 0. The file allocation table
// (FAT) chains the sectors of each stream; its own sectors are listed in the header (109 slots)
// and then in a chain of DIFAT sectors. Streams smaller than the mini-stream cutoff live in
// 64-byte mini sectors inside the root entry's stream (the mini stream), chained by the mini FAT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace workbook::ole
{

// The first eight bytes of every compound file.
inline constexpr std::string_view kSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

// The header: its size and the offsets of its fields.
inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::size_t kHeaderMinorVersion = 0x18;
inline constexpr std::size_t kHeaderMajorVersion = 0x1A;
inline constexpr std::size_t kHeaderByteOrder = 0x1C;
inline constexpr std::size_t kHeaderSectorShift = 0x1E;
inline constexpr std::size_t kHeaderMiniSectorShift = 0x20;
inline constexpr std::size_t kHeaderDirectorySectors = 0x28; // 0 in version 3
inline constexpr std::size_t kHeaderFatSectors = 0x2C;
inline constexpr std::size_t kHeaderFirstDirectory = 0x30;
inline constexpr std::size_t kHeaderMiniStreamCutoff = 0x38;
inline constexpr std::size_t kHeaderFirstMiniFat = 0x3C;
inline constexpr std::size_t kHeaderMiniFatSectors = 0x40;
inline constexpr std::size_t kHeaderFirstDifat = 0x44;
inline constexpr std::size_t kHeaderDifatSectors = 0x48;
inline constexpr std::size_t kHeaderDifat = 0x4C; // the first FAT sector numbers
inline constexpr std::size_t kHeaderDifatSlots = 109;

// The header's values.
inline constexpr std::uint16_t kMinorVersion = 0x003E;
inline constexpr std::uint16_t kMajorVersion3 = 3; // 512-byte sectors
inline constexpr std::uint16_t kMajorVersion4 = 4; // 4096-byte sectors
inline constexpr std::uint16_t kByteOrderMark = 0xFFFE;
inline constexpr std::uint16_t kSectorShift3 = 9;
inline constexpr std::uint16_t kSectorShift4 = 12;
inline constexpr std::uint16_t kMiniSectorShift = 6;

// Sector sizes.
inline constexpr std::size_t kSectorSize3 = std::size_t{1} << kSectorShift3;
inline constexpr std::size_t kMiniSectorSize = std::size_t{1} << kMiniSectorShift;
// Streams smaller than this are kept in the mini stream; from this size on they occupy regular
// sectors.
inline constexpr std::size_t kMiniStreamCutoff = 4096;

// Special sector numbers in the FAT, the mini FAT, the header and the directory.
inline constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
inline constexpr std::uint32_t kDifatSector = 0xFFFFFFFC; // FAT entry of a DIFAT sector
inline constexpr std::uint32_t kFatSector = 0xFFFFFFFD;   // FAT entry of a FAT sector
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF; // no sibling or child in the directory

// A directory entry: its size and the offsets of its fields.
inline constexpr std::size_t kEntrySize = 128;
inline constexpr std::size_t kEntryNameLength = 0x40; // bytes of the UTF-16 name with its final zero
inline constexpr std::size_t kEntryType = 0x42;
inline constexpr std::size_t kEntryColour = 0x43;
inline constexpr std::size_t kEntryLeft = 0x44;
inline constexpr std::size_t kEntryRight = 0x48;
inline constexpr std::size_t kEntryChild = 0x4C;
inline constexpr std::size_t kEntryStart = 0x74;
inline constexpr std::size_t kEntryStreamSize = 0x78; // 64 bits; version 3 uses the low half
inline constexpr std::size_t kEntryMaxNameChars = 31;

// Entry types and colours.
inline constexpr std::uint8_t kTypeStorage = 1;
inline constexpr std::uint8_t kTypeStream = 2;
inline constexpr std::uint8_t kTypeRoot = 5;
inline constexpr std::uint8_t kColourBlack = 1;

} // namespace workbook::ole
