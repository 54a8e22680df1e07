// Reading a full 30-person request workbook back from memory: readXls, then every cell text of the
// form (A1:G52), as the open command reads it.
#include "fullrequest.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestform.h"
#include "workbook/xlsformat.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_ReadFullRequest(benchmark::State& state)
{
    const QByteArray bytes = bench::buildAndWrite(bench::fullRequest(), workbook::protectionPassword());
    for (auto _ : state) {
        const auto book = workbook::readXls(bytes);
        const workbook::Worksheet& sheet = book->WorkSheets(1);
        qsizetype characters = 0;
        for (int row = 1; row <= 52; ++row)
            for (int column = 1; column <= 7; ++column)
                characters += sheet.text(row, column).size();
        benchmark::DoNotOptimize(characters);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadFullRequest)->Unit(benchmark::kMicrosecond);

// readXls alone: container, globals with the shared strings, the sheet's cells.
void BM_ReadXlsOnly(benchmark::State& state)
{
    const QByteArray bytes = bench::buildAndWrite(bench::fullRequest(), workbook::protectionPassword());
    for (auto _ : state) {
        auto book = workbook::readXls(bytes);
        benchmark::DoNotOptimize(book.get());
    }
}
BENCHMARK(BM_ReadXlsOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
