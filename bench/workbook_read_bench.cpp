// Reading a full 30-person request workbook back from memory: as "Abrir" reads it (the request
// only), and as the printer reads it (every cell with its format).
#include "fullrequest.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <benchmark/benchmark.h>

namespace
{

// The request read back, as "Abrir" reads it: target at most 30 µs in Release.
void BM_ReadRequest(benchmark::State& state)
{
    const QString password = workbook::protectionPassword();
    const QByteArray bytes = bench::buildAndWrite(bench::fullRequest(), password);
    for (auto _ : state) {
        const workbook::RequestReading reading = workbook::readRequestBytes(bytes, password);
        benchmark::DoNotOptimize(reading.request.persons.data());
    }
}
BENCHMARK(BM_ReadRequest)->Unit(benchmark::kMicrosecond);

// Every format and every cell text of the form (A1:G52), as the printer reads it.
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

// readXls alone: container, globals with the shared strings and formats, the sheet's cells.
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
