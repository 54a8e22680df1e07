// Reading a full 30-person request workbook back: from memory as "Abrir" reads it (the request
// only) and as the printer reads it (every cell with its format); from a file as printing reads it,
// in one read and one parse, against the two steps it took before (the request, then the workbook).
#include "fullrequest.h"
#include "reference/atomicfile.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/requestform.h"
#include "workbook/requestworkbook.h"
#include "workbook/xlsformat.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{

// The request read back, as "Abrir" reads it: target at most 30 µs in Release.
void BM_ReadRequest(benchmark::State& state)
{
    const QString password = workbook::protectionPassword();
    const QByteArray bytes = workbook::requestBytes(bench::fullRequest(), bench::kSaveDate, password);
    for (auto _ : state) {
        const workbook::RequestReading reading = workbook::readRequestBytes(bytes, password);
        benchmark::DoNotOptimize(reading.request.persons.data());
    }
}
BENCHMARK(BM_ReadRequest)->Unit(benchmark::kMicrosecond);

// Every format and every cell text of the form (A1:G52), as the printer reads it.
void BM_ReadFullRequest(benchmark::State& state)
{
    const QByteArray bytes =
        workbook::requestBytes(bench::fullRequest(), bench::kSaveDate, workbook::protectionPassword());
    for (auto _ : state) {
        const auto book = workbook::readXls(bytes).value;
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
    const QByteArray bytes =
        workbook::requestBytes(bench::fullRequest(), bench::kSaveDate, workbook::protectionPassword());
    for (auto _ : state) {
        auto book = workbook::readXls(bytes).value;
        benchmark::DoNotOptimize(book.get());
    }
}
BENCHMARK(BM_ReadXlsOnly)->Unit(benchmark::kMicrosecond);

// The saved request on disk, in a folder that lives as long as the benchmark.
QString savedRequestFile()
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("solicitud.xls"));
    if (!reference::writeFileAtomically(file, workbook::requestBytes(bench::fullRequest(), bench::kSaveDate,
                                                                     workbook::protectionPassword()))
             .ok())
        std::abort();
    return file;
}

// What printing reads: the file once, judged, its workbook parsed once with every format.
void BM_PrintReadOnce(benchmark::State& state)
{
    const QString file = savedRequestFile();
    for (auto _ : state) {
        const workbook::RequestWorkbook reading =
            workbook::readRequestWorkbook(file, workbook::protectionPassword());
        if (reading.refusal)
            state.SkipWithError("the request was refused");
        benchmark::DoNotOptimize(reading.book.get());
    }
}
BENCHMARK(BM_PrintReadOnce)->Unit(benchmark::kMicrosecond);

// The same in two steps: the request's values judged, then the whole workbook parsed again.
void BM_PrintReadTwoSteps(benchmark::State& state)
{
    const QString file = savedRequestFile();
    for (auto _ : state) {
        const workbook::RequestReading reading = workbook::readRequest(file, workbook::protectionPassword());
        if (reading.refusal)
            state.SkipWithError("the request was refused");
        const auto book = workbook::readXls(reading.fileBytes).value;
        benchmark::DoNotOptimize(book.get());
    }
}
BENCHMARK(BM_PrintReadTwoSteps)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
