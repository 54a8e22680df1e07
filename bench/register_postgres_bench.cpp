// The register on a PostgreSQL server at the size of years of work: the same 10,000 requests of
// 30 persons (300,000 persons) as register_bench, recorded on a throwaway server the benchmark
// starts itself (Debian's postgresql-15, a socket in a temporary folder, fsync off: the numbers
// are the search's, not a disk's). Searching by identifier and by part of a name, the look-ups
// behind the two warnings and recording a request.
#include "register/requestregister.h"
#include "support/postgresserver.h"
#include "syntheticrequests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

// Filled completely by its constructor, which ends the program on any failure, so a benchmark that
// holds a reference has an open register with every request recorded.
struct ServerRegister {
    QTemporaryDir dir; // the workbooks' folder: the register holds their paths only
    // Empty until the constructor body has a database, since the register's settings need the
    // database's name.
    std::unique_ptr<registry::RequestRegister> registerHandle;
    double buildSeconds = 0;

    ServerRegister()
    {
        QString why;
        // An empty name means failure, with the reason left in why.
        const QString database = pgtest::server().freshDatabase(&why);
        if (database.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            std::abort();
        }
        registerHandle = registry::makePostgresRegister(pgtest::server().settings(database));
        // Started once the database exists, so build_s counts opening the register and recording
        // the requests, not starting the server.
        QElapsedTimer timer;
        timer.start();
        if (const auto opened = registerHandle->open(dir.path()); !opened.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(opened.message()));
            std::abort();
        }
        // The inner loop fills whole chunks, so kRequests must be a multiple of kChunk: 10,000
        // requests make ten batches. Otherwise the last batch would run past kRequests.
        constexpr int kChunk = 1000;
        for (int first = 0; first < kRequests; first += kChunk) {
            std::vector<registry::RequestRegister::Entry> entries;
            entries.reserve(kChunk);
            for (int n = first; n < first + kChunk; ++n) {
                // A thousand requests per year from 2016 to 2025, 30,000 seconds apart. Request
                // 4002 falls 60,000 seconds after 9:00 on 1 January 2020; the last of a year comes
                // about 347 days after its first, still inside that year.
                const QDateTime when = QDateTime(QDate(2016 + n / 1000, 1, 1), QTime(9, 0))
                                           .addSecs(static_cast<qint64>(n % 1000) * 30000);
                // No workbook is written at these paths. They differ by n, so each request has a
                // file of its own, and the last value repeats the save's moment in milliseconds.
                entries.push_back({syntheticRequest(n),
                                   dir.filePath(QStringLiteral("p%1.xls").arg(n)),
                                   when,
                                   {40000, when.toMSecsSinceEpoch()}});
            }
            const QString error = registerHandle->recordAll(entries).message();
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                std::abort();
            }
        }
        // Read before ANALYZE, which is therefore left out of build_s.
        buildSeconds = static_cast<double>(timer.elapsed()) / 1000.0;
        // The planner's statistics, as the server's autovacuum would have them after a while.
        if (const QString error = pgtest::server().execute(database, QStringLiteral("ANALYZE"));
            !error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
    }
};

ServerRegister& serverRegister()
{
    // Built on the first call and shared by all the benchmarks, however often the library calls
    // each of them. Callers ask for it before their timed loop; inside the loop, the first one
    // would be charged for the whole build.
    static ServerRegister instance;
    return instance;
}

void BM_Search(benchmark::State& state, const QString& text)
{
    ServerRegister& s = serverRegister();
    std::size_t found = 0;
    for (auto _ : state) {
        const auto result = s.registerHandle->search(text);
        if (!result.ok())
            state.SkipWithError(qPrintable(result.message()));
        // Overwritten on each pass: the counter shows the last search's rows, and the loop changes
        // nothing in the register between searches.
        found = result.value.size();
    }
    state.counters["rows"] = static_cast<double>(found);
    state.counters["build_s"] = s.buildSeconds;
}
// The cases of register_bench.
BENCHMARK_CAPTURE(BM_Search, identity_prefix, QStringLiteral("5001011"))->Unit(benchmark::kMillisecond);
// The case's name becomes part of the benchmark's name, as in BM_Search/passport_prefix; keeping
// the names equal to register_bench's lets the two outputs be compared line by line.
BENCHMARK_CAPTURE(BM_Search, passport_prefix, QStringLiteral("B1234"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, surname_part, QStringLiteral("villalob"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, name_and_surname, QStringLiteral("yusimi echevarria"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, two_letters, QStringLiteral("zq"))->Unit(benchmark::kMillisecond);

void BM_PersonSentBefore(benchmark::State& state)
{
    ServerRegister& s = serverRegister();
    // With 10,000 requests of 30 persons the argument is 299,995, close to the end of the range.
    // It is worked out before the loop, so only the look-up is timed.
    const QString identifier = syntheticPerson(kRequests * kPersons - 5).Identificador;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            s.registerHandle->personSentBefore(identifier, QDateTime(QDate(2024, 1, 1), QTime())));
}
BENCHMARK(BM_PersonSentBefore)->Unit(benchmark::kMicrosecond);

// 2020 is one of the years the constructor spreads its saves over: requests 4000 to 4999 are dated
// in it.
void BM_PackagesOfYear(benchmark::State& state)
{
    ServerRegister& s = serverRegister();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.registerHandle->packagesOfYear(2020));
}
BENCHMARK(BM_PackagesOfYear)->Unit(benchmark::kMillisecond);

// Adds to the shared register, so it is registered after the searches and look-ups; in the default
// order they run on the register as it was built.
void BM_RecordRequest(benchmark::State& state)
{
    ServerRegister& s = serverRegister();
    const request::Request request = syntheticRequest(kRequests + 1);
    // Starts again at 0 each time the library calls the function, so a later run records over the
    // paths of an earlier one.
    int n = 0;
    for (auto _ : state) {
        const QString error = s.registerHandle
                                  ->record(request, s.dir.filePath(QStringLiteral("nuevo%1.xls").arg(n++)),
                                           QDateTime::currentDateTime(), {41000, 0})
                                  .message();
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
    }
}
// Real time, because the server works in a process of its own and its share would not appear in
// this process's CPU time.
BENCHMARK(BM_RecordRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Written out instead of BENCHMARK_MAIN, because a QCoreApplication has to exist before the
// benchmarks run and the server has to be stopped after them.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Leaves before any benchmark has asked for the register, so a mistyped option does not cost a
    // build.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // OSTREVIA_BENCH_KEEP=1 keeps the server until Enter is pressed, for a look with psql.
    if (qEnvironmentVariableIntValue("OSTREVIA_BENCH_KEEP") == 1 && pgtest::server().running()) {
        std::fprintf(stderr, "server: psql -h %s -p %d -U %s (Enter stops it)\n",
                     qPrintable(pgtest::server().socketFolder()), pgtest::PostgresServer::kPort,
                     qPrintable(pgtest::PostgresServer::kSuperuser));
        std::getchar();
    }
    // Comes after the optional wait, which needs the server still running.
    pgtest::server().stop();
    return 0;
}
