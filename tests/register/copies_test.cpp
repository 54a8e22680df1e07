// Copies of the program sharing one register, as real processes: recording at the same moment,
// and a copy killed right after recording.
#include "registerfixture.h"

#include <QFile>
#include <QProcess>
#include <QThread>

using namespace registry;

namespace
{

// Launches the helper program and returns without waiting. Its error stream goes straight to the
// test's own, so the copy's messages show in the log, while its standard output stays readable
// through the QProcess. The caller must wait for the start and the end itself, since destroying a
// QProcess that is still running kills it.
void startCopy(QProcess& copy, const QStringList& arguments)
{
    copy.setProgram(QStringLiteral(REGISTER_COPY));
    copy.setArguments(arguments);
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start();
}

} // namespace

TEST(RegisterCopies, TwoCopiesRecordingAtOnceBothKeepEveryEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kEach = 25;
    QProcess first;
    QProcess second;
    // Both open the register (the first one creating it) and then wait for the signal.
    startCopy(first, {dir.path(), "record", "ana", QString::number(kEach)});
    startCopy(second, {dir.path(), "record", "luis", QString::number(kEach)});
    ASSERT_TRUE(first.waitForStarted() && second.waitForStarted());
    // Gives both processes time to open the register and reach their wait, so that the recordings
    // overlap instead of running one after the other.
    QThread::msleep(300);
    QFile go(dir.filePath("go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    ASSERT_TRUE(first.waitForFinished(60000) && second.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);

    SqliteRegister reg;
    ASSERT_TRUE(reg.open(dir.path()).ok());
    EXPECT_EQ(reg.requestCount().value, 2 * kEach);
    for (const QString& name : {QStringLiteral("ana"), QStringLiteral("luis")}) {
        SCOPED_TRACE(name.toStdString());
        const auto found = reg.search(name, 10000);
        ASSERT_TRUE(found.ok());
        // 25 requests of 30 persons make 750 hits per name, well under the limit of 10000, so a
        // lost person would show in the count.
        EXPECT_EQ(found.value.size(), static_cast<std::size_t>(kEach * 30));
        const auto last = reg.requestOf(dir.filePath(QStringLiteral("%1-%2.xls").arg(name).arg(kEach)));
        ASSERT_TRUE(last.value);
        EXPECT_EQ(last.value->request.persons.size(), 30u);
    }
}

TEST(RegisterCopies, AnEntryRecordedSurvivesTheCopyBeingKilled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess copy;
    startCopy(copy, {dir.path(), "record-and-wait", "rosa"});
    // The copy prints its line once the entry is recorded. Killing it before that line arrived
    // would test nothing.
    ASSERT_TRUE(copy.waitForReadyRead(30000));
    ASSERT_EQ(copy.readLine().trimmed(), QByteArray("recorded"));
    copy.kill(); // SIGKILL: no close, no checkpoint
    ASSERT_TRUE(copy.waitForFinished(10000));
    // SQLite removes the write-ahead log when the last connection closes in order, so finding it
    // here shows that the kill left the register unclosed.
    EXPECT_TRUE(QFile::exists(dir.filePath(RequestRegister::kFileName + QStringLiteral("-wal"))));

    SqliteRegister reg;
    const reference::Result<registry::OpenedRegister> opened = reg.open(dir.path());
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    EXPECT_TRUE(opened.value.setAside.isEmpty());
    const auto entry = reg.requestOf(dir.filePath("rosa.xls"));
    ASSERT_TRUE(entry.ok() && entry.value);
    EXPECT_EQ(entry.value->request.persons.size(), 30u);
    EXPECT_EQ(reg.search(QStringLiteral("rosa"), 100).value.size(), 30u);
}
