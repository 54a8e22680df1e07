// A copy of the program saving requests through the desk, for the tests that need clerks on other
// PCs as real processes: its register and its package numbers on the office's server.
//
//   desk_saving_copy SOCKET PORT DATABASE FOLDER NAME COUNT CLOCK USER COMPUTER
//
// waits for FOLDER/go, then saves COUNT requests of 30 persons as FOLDER/NAME-1.xls ...
// NAME-COUNT.xls, accepting each number proposed, the clock standing at CLOCK (ISO, local time).
// Prints "saved FILE NUMBER" for each; what the clerk would be told goes to the standard error.
// Exits 0 when every request was saved.
#include "desk/questions.h"
#include "desk/registerkeeper.h"
#include "desk/requestfiles.h"
#include "reference/settings.h"
#include "register/packagesequence.h"
#include "support/savedperson.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace
{

const QString kOrganismo = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");

// The clerk accepts each number and file proposed, tries again when the server is away, and never
// repeats a number.
class Clerk : public desk::Questions
{
  public:
    QString nextFile;
    int told = 0;

    void inform(const QString& text) override { std::fprintf(stderr, "informed: %s\n", qPrintable(text)); }
    bool askYesNo(const QString& text) override
    {
        std::fprintf(stderr, "asked: %s\n", qPrintable(text));
        ++told;
        QThread::msleep(100);
        return told < 50;
    }
    bool askYesNoDefaultNo(const QString& text) override
    {
        std::fprintf(stderr, "ERROR asked to repeat: %s\n", qPrintable(text));
        ++told;
        return false;
    }
    Answer askYesNoCancel(const QString& /*text*/) override { return Answer::Cancel; }
    void showError(const QString& text) override
    {
        std::fprintf(stderr, "ERROR %s\n", qPrintable(text));
        ++told;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString& /*filter*/, const QString& /*startFile*/) override
    {
        return nextFile;
    }
    std::optional<int> askPackageNumber(int proposed) override { return proposed; }
};

request::Request sample(const QString& name, int k)
{
    request::Request r;
    r.organisation = kOrganismo;
    r.requester = QStringLiteral("Marta Solís");
    r.processor = QStringLiteral("Luis Ñáñez");
    for (int p = 0; p < 30; ++p)
        r.persons.push_back(support::savedPerson(
            QString::number(p + 1), name, QStringLiteral("Gil"), QStringLiteral("Paz"),
            QStringLiteral("K%1").arg(1000000 + k * 100 + p), QStringLiteral("2NACIM"), 2));
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 10)
        return 2;
    registry::ServerSettings settings;
    settings.host = args[1];
    settings.port = args[2].toInt();
    settings.database = args[3];
    const QString folder = QDir(args[4]).absolutePath() + QLatin1Char('/');
    const QString& name = args[5];
    const int count = args[6].toInt();
    const QDateTime now = QDateTime::fromString(args[7], Qt::ISODate);
    settings.user = qEnvironmentVariable("OSTREVIA_PG_USER", QStringLiteral("ostrevia"));

    while (!QFileInfo::exists(folder + QStringLiteral("go")))
        QThread::msleep(5);

    Clerk clerk;
    const desk::Clock clock{[now] { return QDateTime(now); }};
    desk::RegisterKeeper keeper(clerk, clock, folder);
    keeper.useRegister(registry::makePostgresRegister(settings));
    keeper.open();
    desk::RequestFiles files(clerk, clock, keeper, folder + name + QStringLiteral(".ini"));
    files.setSequence(registry::makeServerPackageSequence(settings, {args[8], args[9]}));
    int saved = 0;
    for (int k = 1; k <= count; ++k) {
        clerk.nextFile = folder + QStringLiteral("%1-%2.xls").arg(name).arg(k);
        if (files.save(sample(name, k), {kOrganismo}, {}) != desk::RequestFiles::SaveOutcome::Saved)
            continue;
        ++saved;
        std::printf("saved %s %d\n", qPrintable(clerk.nextFile), files.justSaved()->packageNumber);
        std::fflush(stdout);
    }
    return saved == count && clerk.told == 0 ? 0 : 1;
}
