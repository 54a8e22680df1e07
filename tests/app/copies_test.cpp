// The package number across real processes of the program: a copy killed right after a save, and
// two copies started from one folder, never hand out a number twice nor lower each other's.
#include "windowfixture.h"

#include "reference/inifile.h"
#include "reference/settings.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace
{

// One running copy of the program, driven through its standard input.
class Copy
{
  public:
    // With `keepsRegister`, the copy records its saves in the folder's register and asks it.
    explicit Copy(const QString& folder, bool keepsRegister = false)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{folder};
        if (keepsRegister)
            arguments << QStringLiteral("register");
        m_process.start(QStringLiteral(OSTREVIA_COPY_DRIVER), arguments);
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

    // Each dialog of a save held open: the number it proposed.
    int hold(const QString& file)
    {
        send(QStringLiteral("hold %1").arg(file));
        return proposal();
    }
    // "Aceptar" in the dialog held open: the next dialog's proposal, or 0 once saved.
    int accept()
    {
        send(QStringLiteral("accept"));
        const QString line = next();
        if (line == QStringLiteral("saved"))
            return 0;
        EXPECT_TRUE(line.startsWith(QStringLiteral("proposed "))) << line.toStdString();
        return line.mid(9).toInt();
    }
    qint64 pid() const { return m_process.processId(); }
    // The messages and questions the copy showed its clerk, as "inform TEXT" and "question TEXT".
    QStringList told() const { return m_told; }

  private:
    void send(const QString& command) { m_process.write((command + QLatin1Char('\n')).toUtf8()); }
    QString next()
    {
        for (;;) {
            while (!m_process.canReadLine()) {
                if (!m_process.waitForReadyRead(20000))
                    return QStringLiteral("<no answer>");
            }
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            // What the copy told its clerk is kept apart from the answers to commands.
            if (!line.startsWith(QStringLiteral("inform ")) && !line.startsWith(QStringLiteral("question ")))
                return line;
            m_told << line;
        }
    }
    int proposal()
    {
        const QString line = next();
        EXPECT_TRUE(line.startsWith(QStringLiteral("proposed "))) << line.toStdString();
        return line.mid(9).toInt();
    }

    QProcess m_process;
    QStringList m_told;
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

namespace
{

// The package number a saved workbook carries (C3).
int packageOf(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    const workbook::RequestReading reading =
        workbook::readRequestBytes(in.readAll(), workbook::protectionPassword(), file);
    if (reading.refusal)
        return -1;
    const std::unique_ptr<workbook::Workbook> book = workbook::readXls(reading.fileBytes).value;
    return book ? std::as_const(*book).WorkSheets(1).text(3, 3).toInt() : -1;
}

} // namespace

// Copies A and B propose the same number; A confirms and saves; B, whose dialog still shows that
// number, confirms too: B is told, and shown the next free number, which it saves.
TEST_F(CopiesTest, ANumberConfirmedInTwoCopiesIsCaughtBeforeTheSecondSave)
{
    Copy a(dir.path());
    Copy b(dir.path());
    EXPECT_EQ(a.hold(path("a.xls")), 1);
    EXPECT_EQ(b.hold(path("b.xls")), 1);
    EXPECT_EQ(a.accept(), 0);
    EXPECT_EQ(storedNumber(), 2);
    EXPECT_EQ(b.accept(), 2) << "the dialog again, with the next free number";
    EXPECT_TRUE(b.told().contains(
        QStringLiteral("inform El número de paquete 1 acaba de usarse en otra copia del programa.")))
        << b.told().join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(path("b.xls"))) << "nothing written before the clerk confirms again";
    EXPECT_EQ(b.accept(), 0);
    EXPECT_EQ(packageOf(path("a.xls")), 1);
    EXPECT_EQ(packageOf(path("b.xls")), 2);
    EXPECT_EQ(storedNumber(), 3);
    a.close();
    b.close();
    EXPECT_EQ(storedNumber(), 3);
}

// With the register: both copies propose 52; B saves it; A confirms 52 and is told at once that
// another copy used it, never asked first whether to save the register's 52 again; A saves 53.
TEST_F(CopiesTest, ANumberAnotherCopySavedIsNamedBeforeTheRegisterIsAsked)
{
    ASSERT_TRUE(reference::IniFile(path(reference::kSettingsFileName))
                    .writeString(reference::kSection, reference::kKeyOrden, QStringLiteral("52")));
    Copy a(dir.path(), true);
    Copy b(dir.path(), true);
    EXPECT_EQ(a.hold(path("a.xls")), 52);
    EXPECT_EQ(b.hold(path("b.xls")), 52);
    EXPECT_EQ(b.accept(), 0);
    EXPECT_EQ(a.accept(), 53) << "the dialog again, with the next free number";
    EXPECT_TRUE(a.told().contains(
        QStringLiteral("inform El número de paquete 52 acaba de usarse en otra copia del programa.")))
        << a.told().join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(path("a.xls")));
    EXPECT_EQ(a.accept(), 0);
    EXPECT_TRUE(a.told().filter(QRegularExpression(QStringLiteral("^question "))).isEmpty())
        << a.told().join(u'|').toStdString();
    EXPECT_EQ(packageOf(path("a.xls")), 53);
    EXPECT_EQ(packageOf(path("b.xls")), 52);

    // Both copies then propose past what the register holds.
    EXPECT_EQ(a.propose(), 54);
    EXPECT_EQ(b.propose(), 54);
    a.close();
    b.close();
    EXPECT_EQ(storedNumber(), 54);
}

// Lock files left by a crash, empty or naming a process that is gone, block neither the number
// nor the draft; a lock held by a running copy is named with its process number.
TEST_F(CopiesTest, LocksLeftByACrashNeverBlockAndALiveOneIsNamed)
{
    const QString settingsLock = path(reference::kSettingsFileName + QStringLiteral(".lock"));
    const QString draftLock = path(QStringLiteral("FileInitostrevia.borrador.lock"));
    for (const QByteArray& left : {QByteArray(), QByteArray("999999999\notra-maquina\n")}) {
        SCOPED_TRACE(left.isEmpty() ? "empty" : "dead holder");
        for (const QString& lock : {settingsLock, draftLock}) {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(left);
        }
        Copy copy(dir.path());
        const int proposed = copy.hold(path("x.xls"));
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("FileInitostrevia.borrador")))) << "the draft is kept";
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(copy.accept(), 0);
        EXPECT_LT(timer.elapsed(), 3000) << "no wait for a copy that does not exist";
        EXPECT_EQ(storedNumber(), proposed + 1);
        EXPECT_TRUE(copy.told().isEmpty()) << copy.told().join(u'|').toStdString();
        copy.close();
        EXPECT_FALSE(QFile::exists(settingsLock));
        EXPECT_FALSE(QFile::exists(draftLock));
    }

    Copy first(dir.path());
    Copy second(dir.path());
    second.propose();
    EXPECT_EQ(
        second.told(),
        QStringList{QStringLiteral("inform Otra copia del programa (proceso %1) está abierta con la misma "
                                   "configuración: esta copia no guarda borrador de la solicitud. Guarde su "
                                   "trabajo con «Salvar».")
                        .arg(first.pid())});
}
