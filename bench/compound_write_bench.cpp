// The program's compound-file writer against libgsf's, on a whole request save and on the
// container alone, for a small stream (in the mini stream) and for the request's Workbook stream.
// Run interleaved: --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include "fullrequest.h"
#include "workbook/biff/workbookstream.h"
#include "workbook/ole/compoundformat.h"
#include "workbook/ole/compoundwriter.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestform.h"

#include <benchmark/benchmark.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectUnref>;

// What libgsf writes for one stream in the root storage: a memory sink, an MS-OLE outfile, one
// child stream.
QByteArray gsfCompoundFile(const char* name, const std::vector<std::uint8_t>& data)
{
    GPtr<GsfOutput> sink(gsf_output_memory_new());
    GPtr<GsfOutfile> outfile(gsf_outfile_msole_new(sink.get()));
    GPtr<GsfOutput> stream(gsf_outfile_new_child(outfile.get(), name, FALSE));
    if (!gsf_output_write(stream.get(), data.size(), data.data()) || !gsf_output_close(stream.get()) ||
        !gsf_output_close(GSF_OUTPUT(outfile.get())))
        std::abort();
    stream.reset();
    outfile.reset();
    const auto size = gsf_output_size(sink.get());
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

// The Workbook stream a save writes, padded out of the mini stream as writeXls pads it.
std::vector<std::uint8_t> savedStream(const workbook::Workbook& book)
{
    std::vector<std::uint8_t> stream = workbook::biff::workbookStream(book);
    if (stream.size() < workbook::ole::kMiniStreamCutoff)
        stream.resize(workbook::ole::kMiniStreamCutoff, 0);
    return stream;
}

enum class Writer { Own, Libgsf };

QByteArray container(Writer writer, const std::vector<std::uint8_t>& stream)
{
    return writer == Writer::Own ? workbook::ole::writeCompoundFile(QStringLiteral("Workbook"), stream)
                                 : gsfCompoundFile("Workbook", stream);
}

// A whole save in memory, as BM_FullRequestInMemory times it, with either container writer.
template <Writer writer> void BM_SaveInMemory(benchmark::State& state)
{
    gsf_init();
    const request::Request content = bench::fullRequest();
    const QString password = workbook::protectionPassword();
    for (auto _ : state) {
        workbook::Application app;
        workbook::Workbook& book = app.WorkBooks().Add(1);
        workbook::Worksheet& sheet = book.WorkSheets(1);
        workbook::Plantilla(app);
        workbook::fillRequest(sheet, content, bench::kSaveDate);
        sheet.Protect(password);
        book.Protect(password);
        QByteArray bytes = container(writer, savedStream(book));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveInMemory<Writer::Own>)->Name("BM_SaveInMemory/own")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveInMemory<Writer::Libgsf>)->Name("BM_SaveInMemory/libgsf")->Unit(benchmark::kMicrosecond);

// The container alone: a stream of state.range(0) bytes, or the full request's Workbook stream
// when the range is 0.
template <Writer writer> void BM_Container(benchmark::State& state)
{
    gsf_init();
    std::vector<std::uint8_t> stream;
    if (state.range(0) == 0) {
        workbook::Application app;
        workbook::Workbook& book = app.WorkBooks().Add(1);
        workbook::Plantilla(app);
        workbook::fillRequest(book.WorkSheets(1), bench::fullRequest(), bench::kSaveDate);
        stream = savedStream(book);
    } else {
        stream.assign(static_cast<std::size_t>(state.range(0)), 0x5A);
    }
    state.SetLabel(std::to_string(stream.size()) + " bytes");
    for (auto _ : state) {
        QByteArray bytes = container(writer, stream);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_Container<Writer::Own>)
    ->Name("BM_Container/own")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(4095)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Container<Writer::Libgsf>)
    ->Name("BM_Container/libgsf")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(4095)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
