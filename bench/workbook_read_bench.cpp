// Reading a full 30-person request workbook back from memory: readXls, then every cell text of the
// form (A1:G52), as the open command reads it.
#include "workbook/protectionpassword.h"
#include "workbook/requestform.h"
#include "workbook/xlsformat.h"

#include <benchmark/benchmark.h>

namespace
{

workbook::RequestContent fullRequest()
{
    workbook::RequestContent content;
    content.organisation = QStringLiteral("INSTITUTO SUPERIOR DE CERÁMICA ARTÍSTICA DEL VALLE");
    content.packageNumber = 17;
    content.dateText = QStringLiteral("05 / 03 / 2024");
    content.requester = QStringLiteral("Marta Elena Quintana Ruiz");
    content.processor = QStringLiteral("Rolando Fuentes Abreu");
    for (int k = 0; k < 30; ++k) {
        const QString numero = QString::number(1201 + k);
        content.personRows.push_back({numero, QStringLiteral("Nombre %1").arg(k),
                                      QStringLiteral("Echevarría"), QStringLiteral("Núñez"),
                                      QStringLiteral("850101%1").arg(10000 + k), QStringLiteral("2TU,1CN"),
                                      QStringLiteral("3")});
        if (k % 3 == 1)
            content.remarkLines << numero + QStringLiteral("- Trae el original y dos copias");
    }
    return content;
}

// The bytes a save writes for the full request, protected as the program protects it.
QByteArray savedRequest()
{
    workbook::Application app;
    workbook::Workbook& book = app.WorkBooks().Add(1);
    workbook::Plantilla(app);
    workbook::fillRequest(book.WorkSheets(1), fullRequest());
    book.WorkSheets(1).Protect(workbook::protectionPassword());
    book.Protect(workbook::protectionPassword());
    return workbook::writeXls(book);
}

void BM_ReadFullRequest(benchmark::State& state)
{
    const QByteArray bytes = savedRequest();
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
    const QByteArray bytes = savedRequest();
    for (auto _ : state) {
        auto book = workbook::readXls(bytes);
        benchmark::DoNotOptimize(book.get());
    }
}
BENCHMARK(BM_ReadXlsOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
