// The package number across real processes of the program: a copy killed right after a save, and
// two copies started from one folder, never hand out a number twice nor lower each other's.
#include "windowfixture.h"

#include "reference/inifile.h"
#include "reference/settings.h"

#include <QProcess>

namespace
{

// One running copy of the program, driven through its standard input.
class Copy
{
  public:
    explicit Copy(const QString& folder)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(OSTREVIA_COPY_DRIVER), {folder});
        EXPECT_EQ(next(), QStringLiteral("ready"));
    }
    ~Copy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The number the package-number dialog proposed for a save as `file`, once it is saved.
    int save(const QString& file, int number = 0)
    {
        send(QStringLiteral("save %1 %2").arg(file).arg(number));
        const int proposed = proposal();
        EXPECT_EQ(next(), QStringLiteral("saved"));
        return proposed;
    }
    int propose()
    {
        send(QStringLiteral("propose"));
        return proposal();
    }
    void close()
    {
        send(QStringLiteral("close"));
        EXPECT_EQ(next(), QStringLiteral("closed"));
        EXPECT_TRUE(m_process.waitForFinished(10000));
        EXPECT_EQ(m_process.exitCode(), 0);
    }
    // A crash or a power cut: the program gets no chance to write anything.
    void kill()
    {
        m_process.kill();
        EXPECT_TRUE(m_process.waitForFinished(10000));
    }

  private:
    void send(const QString& command) { m_process.write((command + QLatin1Char('\n')).toUtf8()); }
    QString next()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(20000))
                return QStringLiteral("<no answer>");
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    int proposal()
    {
        const QString line = next();
        EXPECT_TRUE(line.startsWith(QStringLiteral("proposed "))) << line.toStdString();
        return line.mid(9).toInt();
    }

    QProcess m_process;
};

} // namespace

class CopiesTest : public WindowFixture
{
  protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The copies run in the folder; the fixture's own window is not one of them.
        window.reset();
    }
    int storedNumber() const
    {
        return reference::IniFile(path(reference::kSettingsFileName))
            .readInteger(reference::kSection, reference::kKeyOrden, -1);
    }
};

TEST_F(CopiesTest, AStartAfterACrashThatFollowedASaveProposesTheNextNumber)
{
    Copy first(dir.path());
    EXPECT_EQ(first.save(path("uno.xls")), 1);
    first.kill();
    EXPECT_EQ(storedNumber(), 2);

    Copy again(dir.path());
    EXPECT_EQ(again.propose(), 2);
    EXPECT_EQ(again.save(path("dos.xls")), 2);
    again.close();
    EXPECT_EQ(storedNumber(), 3);
}

TEST_F(CopiesTest, TwoCopiesInOneFolderNeverRepeatNorLowerANumber)
{
    for (const bool aClosesFirst : {true, false}) {
        SCOPED_TRACE(aClosesFirst ? "A closes first" : "B closes first");
        const int start = std::max(storedNumber(), 1);
        Copy a(dir.path());
        Copy b(dir.path());
        EXPECT_EQ(a.save(path("a1.xls")), start);
        EXPECT_EQ(b.propose(), start + 1);
        EXPECT_EQ(b.save(path("b1.xls")), start + 1);
        EXPECT_EQ(a.save(path("a2.xls")), start + 2);
        EXPECT_EQ(storedNumber(), start + 3);
        if (aClosesFirst) {
            a.close();
            EXPECT_EQ(storedNumber(), start + 3);
            b.close();
        } else {
            b.close();
            EXPECT_EQ(storedNumber(), start + 3);
            a.close();
        }
        EXPECT_EQ(storedNumber(), start + 3);
    }
}

TEST_F(CopiesTest, AClerkAloneWhoLowersTheNumberSetsTheSequence)
{
    Copy copy(dir.path());
    EXPECT_EQ(copy.save(path("uno.xls")), 1);
    EXPECT_EQ(copy.save(path("dos.xls"), 5), 2);
    EXPECT_EQ(copy.propose(), 6);
    copy.close();
    EXPECT_EQ(storedNumber(), 6);
    Copy next(dir.path());
    EXPECT_EQ(next.propose(), 6);
}
