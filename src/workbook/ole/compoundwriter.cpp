// The compound-file container: a stream in regular sectors laid out directly (the case of every
// workbook the program saves), anything else through libgsf (a memory sink, an MS-OLE outfile,
// one child stream).
#include "workbook/ole/compoundwriter.h"

#include "workbook/ole/gsf.h"
#include "workbook/workbookerror.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>

#include <cstring>
#include <memory>
#include <optional>

namespace workbook::ole
{

namespace
{

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GsfPtr = std::unique_ptr<T, GObjectUnref>;

[[noreturn]] void fail(GsfOutput* output, const char* step)
{
    const GError* error = output ? gsf_output_error(output) : nullptr;
    const QString reason =
        error && error->message ? QString::fromUtf8(error->message) : QStringLiteral("causa desconocida");
    throw WorkbookError(
        QStringLiteral("No se pudo formar el archivo compuesto (%1): %2").arg(QLatin1String(step), reason));
}

constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kEntriesPerFatSector = kSectorSize / 4;
constexpr std::size_t kHeaderFatSlots = 109;
constexpr std::size_t kDirectoryEntrySize = 128;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

void put16(QByteArray& out, std::size_t at, std::uint16_t v)
{
    out[static_cast<qsizetype>(at)] = static_cast<char>(v & 0xFF);
    out[static_cast<qsizetype>(at) + 1] = static_cast<char>(v >> 8);
}

void put32(QByteArray& out, std::size_t at, std::uint32_t v)
{
    put16(out, at, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// One directory entry at `at`: its name, type (1 storage, 2 stream, 5 root), colour black, child
// and siblings, first sector and size.
void putEntry(QByteArray& out, std::size_t at, const QString& name, std::uint8_t type, std::uint32_t child,
              std::uint32_t start, std::uint32_t size)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        put16(out, at + 2 * static_cast<std::size_t>(i), name[i].unicode());
    put16(out, at + 64, static_cast<std::uint16_t>(2 * (name.size() + 1))); // with the final zero
    out[static_cast<qsizetype>(at) + 66] = static_cast<char>(type);
    out[static_cast<qsizetype>(at) + 67] = 1; // black
    put32(out, at + 68, kNoStream);
    put32(out, at + 72, kNoStream);
    put32(out, at + 76, child);
    put32(out, at + 116, start);
    put32(out, at + 120, size);
}

// Version 3: the header, the stream's sectors in one chain, one directory sector (the root and the
// stream), then the FAT sectors, all listed in the header. Nothing when the stream belongs in the
// mini stream or needs more FAT sectors than the header lists.
std::optional<QByteArray> directCompoundFile(const QString& streamName, const std::vector<std::uint8_t>& data)
{
    if (data.size() < kMiniStreamCutoff || streamName.size() > 31 || data.size() > 0xFFFFFFFFu)
        return std::nullopt;
    const std::size_t dataSectors = (data.size() + kSectorSize - 1) / kSectorSize;
    std::size_t fatSectors = 1;
    while (fatSectors * kEntriesPerFatSector < dataSectors + 1 + fatSectors)
        ++fatSectors;
    if (fatSectors > kHeaderFatSlots)
        return std::nullopt;
    const std::size_t directorySector = dataSectors;
    const std::size_t firstFatSector = directorySector + 1;
    const std::size_t sectors = firstFatSector + fatSectors;

    QByteArray out(static_cast<qsizetype>(kSectorSize * (1 + sectors)), '\0');
    static constexpr unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(out.data(), kSignature, sizeof kSignature);
    put16(out, 0x18, 0x003E); // minor version
    put16(out, 0x1A, 0x0003); // major version 3: 512-byte sectors
    put16(out, 0x1C, 0xFFFE); // little endian
    put16(out, 0x1E, 9);      // sector shift
    put16(out, 0x20, 6);      // mini sector shift
    put32(out, 0x2C, static_cast<std::uint32_t>(fatSectors));
    put32(out, 0x30, static_cast<std::uint32_t>(directorySector));
    put32(out, 0x38, static_cast<std::uint32_t>(kMiniStreamCutoff));
    put32(out, 0x3C, kEndOfChain); // no mini FAT
    put32(out, 0x44, kEndOfChain); // no DIFAT sector
    for (std::size_t slot = 0; slot < kHeaderFatSlots; ++slot)
        put32(out, 0x4C + 4 * slot,
              slot < fatSectors ? static_cast<std::uint32_t>(firstFatSector + slot) : kFreeSector);

    const auto sectorAt = [](std::size_t sector) { return kSectorSize * (1 + sector); };
    std::memcpy(out.data() + sectorAt(0), data.data(), data.size());

    const std::size_t directory = sectorAt(directorySector);
    putEntry(out, directory, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    putEntry(out, directory + kDirectoryEntrySize, streamName, 2, kNoStream, 0,
             static_cast<std::uint32_t>(data.size()));
    for (std::size_t unused = 2; unused < kSectorSize / kDirectoryEntrySize; ++unused) {
        const std::size_t at = directory + unused * kDirectoryEntrySize;
        put32(out, at + 68, kNoStream);
        put32(out, at + 72, kNoStream);
        put32(out, at + 76, kNoStream);
    }

    const std::size_t fat = sectorAt(firstFatSector);
    for (std::size_t entry = 0; entry < fatSectors * kEntriesPerFatSector; ++entry) {
        std::uint32_t next = kFreeSector;
        if (entry + 1 < dataSectors)
            next = static_cast<std::uint32_t>(entry + 1);
        else if (entry + 1 == dataSectors || entry == directorySector)
            next = kEndOfChain;
        else if (entry >= firstFatSector && entry < sectors)
            next = kFatSector;
        put32(out, fat + 4 * entry, next);
    }
    return out;
}

} // namespace

QByteArray writeCompoundFile(const QString& streamName, const std::vector<std::uint8_t>& data)
{
    if (std::optional<QByteArray> direct = directCompoundFile(streamName, data))
        return *std::move(direct);
    ensureGsfInitialised();
    GsfPtr<GsfOutput> sink(gsf_output_memory_new());
    if (!sink)
        fail(nullptr, "salida en memoria");
    GsfPtr<GsfOutfile> outfile(gsf_outfile_msole_new(sink.get()));
    if (!outfile)
        fail(sink.get(), "contenedor");
    const QByteArray name = streamName.toUtf8();
    GsfPtr<GsfOutput> stream(gsf_outfile_new_child(outfile.get(), name.constData(), FALSE));
    if (!stream)
        fail(GSF_OUTPUT(outfile.get()), "flujo");
    if (!gsf_output_write(stream.get(), data.size(), data.data()))
        fail(stream.get(), "datos del flujo");
    if (!gsf_output_close(stream.get()))
        fail(stream.get(), "cierre del flujo");
    if (!gsf_output_close(GSF_OUTPUT(outfile.get())))
        fail(GSF_OUTPUT(outfile.get()), "cierre del contenedor");
    stream.reset();
    outfile.reset();
    const auto size = gsf_output_size(sink.get());
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    if (!bytes || size <= 0)
        fail(sink.get(), "salida en memoria");
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

} // namespace workbook::ole
