// The register of saved requests at the size of years of work: 10,000 requests of 30 persons
// (300,000 persons). Recording a request (commit included), searching by identifier and by part
// of a name, the look-ups behind the two warnings, and "Incorporar carpeta…" over 1,000 saved
// workbooks with the files in the cache. The register's size on disk is reported as a counter.
#include "register/folderimport.h"
#include "register/requestregister.h"
#include "syntheticrequests.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace
{

using benchdata::kPersons;
using benchdata::kRequests;
using benchdata::syntheticPerson;
using benchdata::syntheticRequest;

// The register of 10,000 requests, built once per run in a few large transactions.
struct SyntheticRegister {
    QTemporaryDir dir;
    std::unique_ptr<registry::RequestRegister> registerHandle = registry::makeSqliteRegister();
    registry::RequestRegister& reg = *registerHandle;
    double buildSeconds = 0;
    double megabytes = 0;

    SyntheticRegister()
    {
        // OSTREVIA_BENCH_KEEP=1 keeps the register (its folder is printed) for a look with sqlite3.
        if (qEnvironmentVariableIntValue("OSTREVIA_BENCH_KEEP") == 1) {
            dir.setAutoRemove(false);
            std::fprintf(stderr, "register: %s\n", qPrintable(dir.path()));
        }
        QElapsedTimer timer;
        timer.start();
        if (!reg.open(dir.path()).ok())
            std::abort();
        constexpr int kChunk = 1000;
        for (int first = 0; first < kRequests; first += kChunk) {
            std::vector<registry::RequestRegister::Entry> entries;
            for (int n = first; n < first + kChunk; ++n) {
                const QDateTime when =
                    QDateTime(QDate(2016 + n / 1000, 1, 1), QTime(9, 0)).addSecs(n % 1000 * 30000);
                entries.push_back({syntheticRequest(n),
                                   dir.filePath(QStringLiteral("p%1.xls").arg(n)),
                                   when,
                                   {40000, when.toMSecsSinceEpoch()}});
            }
            const QString error = reg.recordAll(entries).message();
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                std::abort();
            }
        }
        if (!reg.updateSearchIndex().ok())
            std::abort();
        buildSeconds = timer.elapsed() / 1000.0;
        // Closed, so that the journal is folded into the file: its size is the register's size.
        reg.close();
        megabytes = QFileInfo(reg.path()).size() / (1024.0 * 1024.0);
        if (!reg.open(dir.path()).ok())
            std::abort();
    }
};

SyntheticRegister& synthetic()
{
    static SyntheticRegister instance;
    return instance;
}

// A request saved in a new file (`files` 0), or saved again over one of `files` files recorded
// before, whose entry it replaces.
void BM_RecordRequest(benchmark::State& state)
{
    SyntheticRegister& s = synthetic();
    const request::Request request = syntheticRequest(kRequests + 1);
    const int files = static_cast<int>(state.range(0));
    static int fresh = 0;
    int n = 0;
    for (auto _ : state) {
        const QString name = files > 0 ? QStringLiteral("nuevo%1.xls").arg(n++ % files)
                                       : QStringLiteral("otro%1.xls").arg(fresh++);
        const QString error =
            s.reg.record(request, s.dir.filePath(name), QDateTime::currentDateTime(), {41000, 0}).message();
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
    }
    state.counters["register_MB"] = s.megabytes;
    state.counters["build_s"] = s.buildSeconds;
}
BENCHMARK(BM_RecordRequest)
    ->ArgName("replacing")
    ->Arg(0)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The work a save leaves for after it: recording the request and then taking its thirty persons
// into the names' index, as the window does once the save has finished.
void BM_RecordAndIndex(benchmark::State& state)
{
    SyntheticRegister& s = synthetic();
    const request::Request request = syntheticRequest(kRequests + 2);
    static int fresh = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("indexado%1.xls").arg(fresh++);
        QString error =
            s.reg.record(request, s.dir.filePath(name), QDateTime::currentDateTime(), {41000, 0}).message();
        if (error.isEmpty())
            error = s.reg.updateSearchIndex().message();
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_RecordAndIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Search(benchmark::State& state, const QString& text)
{
    SyntheticRegister& s = synthetic();
    // The index as the window leaves it after a save: up to date.
    if (!s.reg.updateSearchIndex().ok())
        state.SkipWithError("index");
    std::size_t found = 0;
    for (auto _ : state) {
        const auto result = s.reg.search(text);
        if (!result.ok())
            state.SkipWithError(qPrintable(result.message()));
        found = result.value.size();
    }
    state.counters["rows"] = static_cast<double>(found);
}
// An identity card's first digits, a passport's letter and digits, a surname without its accent,
// a name and a surname, and a rare part of a name shorter than the index.
BENCHMARK_CAPTURE(BM_Search, identity_prefix, QStringLiteral("5001011"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, passport_prefix, QStringLiteral("B1234"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, surname_part, QStringLiteral("villalob"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, name_and_surname, QStringLiteral("yusimi echevarria"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, two_letters, QStringLiteral("zq"))->Unit(benchmark::kMillisecond);

void BM_PersonSentBefore(benchmark::State& state)
{
    SyntheticRegister& s = synthetic();
    const QString identifier = syntheticPerson(kRequests * kPersons - 5).Identificador;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.reg.personSentBefore(identifier, QDateTime(QDate(2024, 1, 1), QTime())));
}
BENCHMARK(BM_PersonSentBefore)->Unit(benchmark::kMicrosecond);

void BM_PackagesOfYear(benchmark::State& state)
{
    SyntheticRegister& s = synthetic();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.reg.packagesOfYear(2020));
}
BENCHMARK(BM_PackagesOfYear)->Unit(benchmark::kMillisecond);

// 1,000 saved 30-person workbooks in a folder, written once.
struct SavedFolder {
    QTemporaryDir dir;
    SavedFolder()
    {
        const QString password = workbook::protectionPassword();
        for (int n = 0; n < 1000; ++n) {
            request::Request saved = syntheticRequest(n);
            saved.packageNumber = 1 + n;
            const QByteArray bytes =
                workbook::requestBytes(saved, QStringLiteral("05 / 03 / 2024"), password);
            QFile f(dir.filePath(QStringLiteral("%1/paquete %2.xls").arg(n / 100).arg(n)));
            QDir().mkpath(QFileInfo(f).path());
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                std::abort();
        }
    }
};

SavedFolder& savedFolder()
{
    static SavedFolder instance;
    return instance;
}

// Every workbook new to the register: read, judged and recorded.
void BM_ImportFolder(benchmark::State& state)
{
    SavedFolder& folder = savedFolder();
    std::size_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<QTemporaryDir>();
        auto reg = registry::makeSqliteRegister();
        if (!reg->open(target->path()).ok())
            state.SkipWithError("no register");
        state.ResumeTiming();
        const registry::ImportSummary summary = registry::importFolder(*reg, folder.dir.path());
        added = static_cast<std::size_t>(summary.added.size());
        if (!summary.error.isEmpty())
            state.SkipWithError(qPrintable(summary.error));
    }
    state.counters["added"] = static_cast<double>(added);
}
BENCHMARK(BM_ImportFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same folder again: every workbook already there.
void BM_ImportFolderAgain(benchmark::State& state)
{
    SavedFolder& folder = savedFolder();
    QTemporaryDir target;
    const std::unique_ptr<registry::RequestRegister> registerHandle = registry::makeSqliteRegister();
    registry::RequestRegister& reg = *registerHandle;
    if (!reg.open(target.path()).ok()) {
        state.SkipWithError("the register could not be opened");
        return;
    }
    registry::importFolder(reg, folder.dir.path());
    std::size_t already = 0;
    for (auto _ : state)
        already =
            static_cast<std::size_t>(registry::importFolder(reg, folder.dir.path()).alreadyThere.size());
    state.counters["already_there"] = static_cast<double>(already);
}
BENCHMARK(BM_ImportFolderAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
