// The draft kept after every change of a 30-person request: turning it into its text, reading it
// back, and the whole atomic write (temporary file, fsync, rename) into a temporary folder.
#include "reference/atomicfile.h"
#include "request/requestdraft.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

request::RequestDraft fullDraft()
{
    request::RequestDraft draft;
    draft.savedAt = QDateTime(QDate(2026, 12, 16), QTime(10, 42));
    draft.request.organisation = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");
    draft.request.requester = QStringLiteral("Marta Quintana Solís");
    draft.request.processor = QStringLiteral("Rolando Fuentes Ñáñez");
    for (int k = 0; k < request::kMaxPersons; ++k) {
        request::TDatos d;
        d.Numero = QString::number(1201 + k);
        d.Identificador = QStringLiteral("850101%1").arg(12345 + k);
        d.TipoIdentif = QStringLiteral("Carné de identidad");
        d.Nombre = QStringLiteral("María José");
        d.PrimerApellido = QStringLiteral("Villalobos");
        d.SegundoApellido = QStringLiteral("Núñez");
        d.Documentos = {QStringLiteral("2NACIM"), QStringLiteral("1ANTPEN")};
        d.CantDoc = 3;
        d.Observaciones = QStringLiteral("Trae el original y dos copias");
        d.Comparece = true;
        draft.request.persons.push_back(d);
    }
    return draft;
}

void BM_DraftSerialize(benchmark::State& state)
{
    const request::RequestDraft draft = fullDraft();
    for (auto _ : state)
        benchmark::DoNotOptimize(request::serializeDraft(draft));
}
BENCHMARK(BM_DraftSerialize)->Unit(benchmark::kMicrosecond);

void BM_DraftParse(benchmark::State& state)
{
    const QByteArray bytes = request::serializeDraft(fullDraft());
    for (auto _ : state)
        benchmark::DoNotOptimize(request::parseDraft(bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DraftParse)->Unit(benchmark::kMicrosecond);

// What one change of the request costs the clerk: the text and its atomic write to disk.
void BM_DraftWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FileInitostrevia.borrador"));
    const request::RequestDraft draft = fullDraft();
    for (auto _ : state) {
        const reference::Result<> written =
            reference::writeFileAtomically(path, request::serializeDraft(draft));
        if (!written.ok())
            state.SkipWithError("the draft could not be written");
    }
}
BENCHMARK(BM_DraftWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
