// Test helpers that look into written bytes independently of the program's reader: records of a
// BIFF stream, and the one stream of a compound file followed through its FAT.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace writertest
{

using Bytes = std::vector<std::uint8_t>;

inline std::uint16_t le16(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

inline std::uint32_t le32(const Bytes& b, std::size_t at)
{
    return le16(b, at) | static_cast<std::uint32_t>(le16(b, at + 2)) << 16;
}

struct Record {
    std::uint16_t id = 0;
    std::size_t offset = 0; // of the header in the stream
    Bytes body;
};

// Records from `from` to the end; stops at zero padding (id 0, length 0).
inline std::vector<Record> parseRecords(const Bytes& stream, std::size_t from = 0)
{
    std::vector<Record> records;
    for (std::size_t at = from; at + 4 <= stream.size();) {
        const std::uint16_t id = le16(stream, at);
        const std::uint16_t length = le16(stream, at + 2);
        if (id == 0 && length == 0)
            break;
        if (at + 4 + length > stream.size())
            throw std::runtime_error("record runs past the end of the stream");
        records.push_back({id, at,
                           Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                 stream.begin() + static_cast<std::ptrdiff_t>(at + 4 + length))});
        at += 4 + length;
    }
    return records;
}

// The records of one substream: from the BOF at `offset` up to and including its EOF.
inline std::vector<Record> substream(const Bytes& stream, std::size_t offset)
{
    std::vector<Record> records;
    for (Record& record : parseRecords(stream, offset)) {
        records.push_back(std::move(record));
        if (records.back().id == 0x000A)
            break;
    }
    return records;
}

inline std::vector<Record> withId(const std::vector<Record>& records, std::uint16_t id)
{
    std::vector<Record> found;
    for (const Record& record : records) {
        if (record.id == id)
            found.push_back(record);
    }
    return found;
}

inline Bytes toBytes(const QByteArray& data)
{
    return Bytes(data.begin(), data.end());
}

struct CompoundStream {
    std::string name;
    std::uint32_t startSector = 0;
    std::uint32_t size = 0;
    Bytes data; // filled for streams in regular sectors
};

// The directory entries of type stream in a version-3 compound file, with their data when they
// live in regular sectors (size >= 4096). Only the first 109 FAT sectors are followed.
inline std::vector<CompoundStream> compoundStreams(const Bytes& file)
{
    constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
    const auto sector = [&](std::uint32_t n) { return static_cast<std::size_t>(n + 1) * 512; };
    const std::uint32_t fatSectors = le32(file, 0x2C);
    Bytes fat;
    for (std::uint32_t i = 0; i < fatSectors && i < 109; ++i) {
        const std::size_t at = sector(le32(file, 0x4C + 4 * i));
        fat.insert(fat.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                   file.begin() + static_cast<std::ptrdiff_t>(at + 512));
    }
    const auto chain = [&](std::uint32_t start, std::size_t limit) {
        Bytes data;
        for (std::uint32_t n = start; n != endOfChain && data.size() < limit; n = le32(fat, 4 * n)) {
            const std::size_t at = sector(n);
            data.insert(data.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                        file.begin() + static_cast<std::ptrdiff_t>(at + 512));
        }
        return data;
    };
    const Bytes directory = chain(le32(file, 0x30), 1 << 20);
    std::vector<CompoundStream> streams;
    for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
        if (directory[at + 0x42] != 2)
            continue;
        CompoundStream stream;
        const std::uint16_t nameBytes = le16(directory, at + 0x40);
        for (std::size_t i = 0; i + 2 < nameBytes; i += 2)
            stream.name += static_cast<char>(directory[at + i]);
        stream.startSector = le32(directory, at + 0x74);
        stream.size = le32(directory, at + 0x78);
        if (stream.size >= 4096) {
            stream.data = chain(stream.startSector, stream.size);
            stream.data.resize(stream.size);
        }
        streams.push_back(stream);
    }
    return streams;
}

} // namespace writertest
