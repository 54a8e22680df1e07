// Drawing a full 30-person request as its one-page PDF, from the workbook the reader fills, as
// `ostrevia-xls pdf` does (the file's reading is measured by workbook_read_bench).
#include "fullrequest.h"
#include "workbook/protectionpassword.h"
#include "workbook/render/sheetpainter.h"
#include "workbook/requestform.h"
#include "workbook/xlsformat.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace
{

void BM_DrawFullRequestPdf(benchmark::State& state)
{
    const QByteArray bytes =
        workbook::requestBytes(bench::fullRequest(), bench::kSaveDate, workbook::protectionPassword());
    const auto book = workbook::readXls(bytes).value;
    const workbook::Worksheet& sheet = book->WorkSheets(1);
    qsizetype pdfBytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = workbook::render::sheetPdf(sheet).value;
        pdfBytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pdf_bytes"] = static_cast<double>(pdfBytes);
}
BENCHMARK(BM_DrawFullRequestPdf)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
