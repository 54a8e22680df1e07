// libFuzzer entry point for the compound-file layer alone: opens arbitrary bytes as a compound file
// and reads every stream of its root storage, whatever the streams hold.
#include "workbook/ole/compoundreader.h"
#include "workbook/workbookerror.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // No copy: the fuzzer's buffer ends exactly where the input does, so every read past it is seen.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const workbook::ole::CompoundReader reader(bytes);
        std::size_t total = 0;
        for (const QString& name : reader.streamNames()) {
            try {
                if (const std::optional<QByteArray> stream = reader.readStream(name))
                    total += static_cast<std::size_t>(stream->size());
            } catch (const workbook::WorkbookError&) {
                // A broken stream does not keep the others from being read.
            }
        }
        (void)total;
    } catch (const workbook::WorkbookError&) {
    }
    return 0;
}
