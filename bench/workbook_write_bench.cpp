// Building and serialising a full 30-person request workbook in memory: the save's path
// (Application, Plantilla, fillRequest, protection, writeXls) without the disk.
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
    content.studyDocuments = true;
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

QByteArray buildAndWrite(const workbook::RequestContent& content, const QString& password)
{
    workbook::Application app;
    workbook::Workbook& book = app.WorkBooks().Add(1);
    workbook::Worksheet& sheet = book.WorkSheets(1);
    workbook::Plantilla(app);
    workbook::fillRequest(sheet, content);
    sheet.Protect(password);
    book.Protect(password);
    return workbook::writeXls(book);
}

void BM_FullRequestInMemory(benchmark::State& state)
{
    const workbook::RequestContent content = fullRequest();
    const QString password = workbook::protectionPassword();
    for (auto _ : state) {
        QByteArray bytes = buildAndWrite(content, password);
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
    workbook::fillRequest(book.WorkSheets(1), fullRequest());
    for (auto _ : state) {
        QByteArray bytes = workbook::writeXls(book);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_WriteXlsOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
