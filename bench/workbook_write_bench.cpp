// Building and serialising a full 30-person request workbook in memory: the save's path
// (Application, Plantilla, fillRequest, protection, writeXls) without the disk.
#include "fullrequest.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestform.h"
#include "workbook/xlsformat.h"

#include <benchmark/benchmark.h>

namespace
{

// Target at most 60 µs in Release.
void BM_FullRequestInMemory(benchmark::State& state)
{
    const request::Request content = bench::fullRequest();
    const QString password = workbook::protectionPassword();
    for (auto _ : state) {
        QByteArray bytes = workbook::requestBytes(content, bench::kSaveDate, password);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_FullRequestInMemory)->Unit(benchmark::kMicrosecond);

// The parts: drawing the form in the model, and serialising a finished model.
void BM_PlantillaOnly(benchmark::State& state)
{
    for (auto _ : state) {
        workbook::Application app;
        app.WorkBooks().Add(1);
        workbook::Plantilla(app);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlantillaOnly)->Unit(benchmark::kMicrosecond);

void BM_WriteXlsOnly(benchmark::State& state)
{
    workbook::Application app;
    workbook::Workbook& book = app.WorkBooks().Add(1);
    workbook::Plantilla(app);
    workbook::fillRequest(book.WorkSheets(1), bench::fullRequest(), bench::kSaveDate);
    for (auto _ : state) {
        QByteArray bytes = workbook::writeXls(book);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_WriteXlsOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
