// Test helpers that build small BIFF8 workbook streams and wrap them in compound files.
#pragma once

#include "workbook/biff/recordids.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace readertest
{

using workbook::biff::RecordId;

// Little-endian pieces of record bodies.
QByteArray u8(std::uint8_t v);
QByteArray u16(std::uint16_t v);
QByteArray u32(std::uint32_t v);
QByteArray f64(double v);
// XLUnicodeString: 16-bit length, flags (0 = one byte per character, 1 = UTF-16LE), characters.
QByteArray compressedString(const QString& text);
QByteArray wideString(const QString& text);
// Row, column (from 0) and XF 15 in front of every cell record.
QByteArray cell(std::uint16_t row, std::uint16_t column);

// One record: id, body length, body.
QByteArray record(std::uint16_t id, const QByteArray& body = {});
QByteArray record(RecordId id, const QByteArray& body = {});

QByteArray bof(std::uint16_t substreamType); // 0x0005 globals, 0x0010 worksheet, 0x0020 chart
QByteArray protect(bool on);
QByteArray password(std::uint16_t verifier);

struct Sheet {
    QString name;
    QByteArray records;    // between the sheet's BOF and EOF
    std::uint8_t type = 0; // BOUNDSHEET type: 0 worksheet, 2 chart
    std::uint8_t visibility = 0;
};

// A workbook stream: globals (BOF, `globalsRecords`, one BOUNDSHEET per sheet with its exact offset,
// `sstRecords`, EOF) followed by each sheet's BOF, records and EOF.
QByteArray workbookStream(const std::vector<Sheet>& sheets, const QByteArray& sstRecords = {},
                          const QByteArray& globalsRecords = {});

// SST and CONTINUE records holding `strings` as compressed strings, split only between strings.
QByteArray sst(const QStringList& strings);

// A compound file written by libgsf holding each (name, bytes) as a stream in the root storage.
QByteArray compoundFile(const std::vector<std::pair<QString, QByteArray>>& streams);
QByteArray compoundFile(const QByteArray& workbook);

// A version-3 compound file laid out by hand: header | stream sectors | directory sectors | FAT
// sectors, with `extraEntries` more streams chained after Workbook as right siblings. The offsets let
// tests damage exactly one structure. A stream under 4096 bytes is padded with zero bytes.
struct RawCompound {
    QByteArray bytes;
    qsizetype directory = 0; // offset of the root entry; Workbook follows at +128
    qsizetype fat = 0;       // offset of the first FAT sector
};
RawCompound rawCompoundFile(QByteArray workbook, int extraEntries = 0);

// Reads and writes 32-bit little-endian numbers inside a byte array (to damage files).
std::uint32_t get32(const QByteArray& bytes, qsizetype at);
void put32(QByteArray& bytes, qsizetype at, std::uint32_t value);

} // namespace readertest
