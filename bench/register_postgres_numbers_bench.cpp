// The office's package numbers on a PostgreSQL server the benchmark starts itself (the tests'
// throwaway server: a socket in a temporary folder, fsync off): a number reserved and a request of
// 30 persons recorded, as "Salvar" does once the clerk accepts; and four clerks doing it 25 times
// each at once, each on connections of its own (threads here; the tests run real processes).
#include "register/serverpackagesequence.h"
#include "support/postgresserver.h"
#include "syntheticrequests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <set>
#include <thread>

namespace
{

using benchdata::syntheticRequest;

registry::ServerSettings freshOffice()
{
    QString why;
    const QString database = pgtest::server().freshDatabase(&why);
    if (database.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        std::abort();
    }
    return pgtest::server().settings(database);
}

// One clerk: a register and the numbers, both on the server.
struct ClerkOnServer {
    std::unique_ptr<registry::RequestRegister> reg;
    registry::ServerPackageSequence numbers;

    ClerkOnServer(const registry::ServerSettings& settings, const QString& user)
        : reg(registry::makePostgresRegister(settings)),
          numbers(settings, {user, QStringLiteral("PC-") + user})
    {
        if (const auto opened = reg->open(QString()); !opened.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(opened.message()));
            std::abort();
        }
    }

    // Proposed, reserved, recorded: the number, or why not.
    QString save(const QString& folder, int n, int* number)
    {
        const QDateTime now(QDate(2026, 3, 5), QTime(10, 30));
        for (;;) {
            const reference::Result<int> proposed = numbers.proposed(2026);
            if (!proposed.ok())
                return proposed.message();
            const QString file = QStringLiteral("%1/p%2.xls").arg(folder).arg(n);
            const reference::Result<> reserved =
                numbers.reserve({2026, proposed.value, file, QUuid::createUuid(), now});
            if (reserved.kind() == reference::FailureKind::Stopped)
                continue; // another clerk took it: the next one
            if (!reserved.ok())
                return reserved.message();
            request::Request request = syntheticRequest(n);
            request.packageNumber = proposed.value;
            request.packageYear = 2026;
            *number = proposed.value;
            return reg->record(request, file, now, {41000, 0}).message();
        }
    }
};

void BM_ReserveAndRecord(benchmark::State& state)
{
    const QTemporaryDir dir;
    ClerkOnServer clerk(freshOffice(), QStringLiteral("ana"));
    int n = 0;
    int number = 0;
    for (auto _ : state) {
        if (const QString error = clerk.save(dir.path(), n++, &number); !error.isEmpty())
            state.SkipWithError(qPrintable(error));
    }
    state.counters["last_number"] = number;
}
BENCHMARK(BM_ReserveAndRecord)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The number alone: proposed and reserved (a counter row raised and a reservation, one transaction).
void BM_Reserve(benchmark::State& state)
{
    ClerkOnServer clerk(freshOffice(), QStringLiteral("ana")); // the schema made
    registry::ServerPackageSequence& numbers = clerk.numbers;
    int n = 0;
    for (auto _ : state) {
        const reference::Result<int> proposed = numbers.proposed(2026);
        const reference::Result<> reserved =
            numbers.reserve({2026, proposed.value, QStringLiteral("/p%1.xls").arg(n++), QUuid::createUuid(),
                             QDateTime(QDate(2026, 3, 5), QTime(10, 30))});
        if (!reserved.ok())
            state.SkipWithError(qPrintable(reserved.message()));
    }
}
BENCHMARK(BM_Reserve)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();

void BM_FourClerksAtOnce(benchmark::State& state)
{
    constexpr int kClerks = 4;
    constexpr int kSaves = 25;
    for (auto _ : state) {
        state.PauseTiming();
        const registry::ServerSettings settings = freshOffice();
        const QTemporaryDir dir;
        std::vector<std::vector<int>> numbers(kClerks);
        std::atomic<bool> failed{false};
        state.ResumeTiming();
        std::vector<std::thread> clerks;
        for (int c = 0; c < kClerks; ++c) {
            clerks.emplace_back([&, c] {
                ClerkOnServer clerk(settings, QStringLiteral("c%1").arg(c));
                for (int k = 0; k < kSaves; ++k) {
                    int number = 0;
                    if (const QString error = clerk.save(dir.path(), c * kSaves + k, &number);
                        !error.isEmpty()) {
                        std::fprintf(stderr, "%s\n", qPrintable(error));
                        failed = true;
                        return;
                    }
                    numbers[c].push_back(number);
                }
            });
        }
        for (std::thread& clerk : clerks)
            clerk.join();
        state.PauseTiming();
        std::set<int> distinct;
        for (const std::vector<int>& some : numbers)
            distinct.insert(some.begin(), some.end());
        if (failed || distinct.size() != kClerks * kSaves || *distinct.rbegin() != kClerks * kSaves)
            state.SkipWithError("the numbers 1 to 100 were not each handed out once");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FourClerksAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pgtest::server().stop();
    return 0;
}
