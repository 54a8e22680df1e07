// One running copy of the program for tests that need real processes: the main window in the
// folder given, on the offscreen platform, driven line by line from standard input. Each command
// is answered on standard output once it has run:
//   save FILE NUMBER   enters a request of one person and saves it as FILE, accepting the
//                      proposed package number (NUMBER 0) or setting NUMBER first
//                      -> "proposed N", then "saved" or "error TEXT"
//   hold FILE          enters a request of one person and saves it as FILE, but keeps each
//                      package-number dialog open until the next line: "accept" (the number
//                      shown), "accept N" or "cancel" -> "proposed N" for each dialog, then
//                      "saved", "error TEXT" or nothing more (cancelled)
//   propose            opens the package-number dialog and cancels it -> "proposed N"
//   close              closes the window -> "closed", and the program ends
// Messages and questions are written as "inform TEXT", "error TEXT" and "question TEXT" (answered
// "No") when they come. A draft of an earlier run is offered once the window shows, as at a start.
// Started as "copydriver FOLDER register", the copy keeps the register of saved requests in the
// folder; otherwise the copies share and check the package number alone.
#include "app/dialogs/prompts.h"
#include "app/mainwindow/mainwindow.h"
#include "app/spanishtoolkit.h"
#include "app/widgets/droplists.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace
{

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

class ScriptedPrompts : public Prompts
{
  public:
    std::optional<int> packageAnswer; // nothing: "Cancelar"; 0: accept the proposal
    bool answerFromInput = false;     // read the answer to each dialog from standard input
    QString saveName;

    void inform(const QString& text) override { say(QStringLiteral("inform ") + text.simplified()); }
    bool askYesNo(const QString& text) override
    {
        say(QStringLiteral("question ") + text.simplified());
        return false;
    }
    bool askYesNoDefaultNo(const QString& text) override { return askYesNo(text); }
    Answer askYesNoCancel(const QString&) override { return Answer::No; }
    void showError(const QString& text) override { say(QStringLiteral("error ") + text.simplified()); }
    QString openFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFileName(const QString&, const QString&) override { return saveName; }
    std::optional<int> askPackageNumber(int proposed) override
    {
        say(QStringLiteral("proposed %1").arg(proposed));
        if (answerFromInput) {
            // The dialog stays open, as on a clerk's screen, until the test says what to press.
            std::string line;
            if (!std::getline(std::cin, line))
                return std::nullopt;
            const QStringList words = QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts);
            if (words.isEmpty() || words[0] != QStringLiteral("accept"))
                return std::nullopt;
            return words.size() > 1 ? words[1].toInt() : proposed;
        }
        if (!packageAnswer)
            return std::nullopt;
        return *packageAnswer != 0 ? *packageAnswer : proposed;
    }
    void printPreview(const QPageLayout&, const std::function<void(QPagedPaintDevice&)>&,
                      const QString&) override
    {
    }
};

// A control of the window, found by its name.
template <class T> T* control(QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        std::cerr << "no control " << name << std::endl;
        std::exit(3);
    }
    return found;
}

void chooseOrganisationAndNames(TForm1& window)
{
    control<QComboBox>(window, "ComboBox3")->setCurrentIndex(0);
    control<QLineEdit>(window, "LabeledEdit6")->setText(QStringLiteral("Marta Solís"));
    control<QLineEdit>(window, "LabeledEdit7")->setText(QStringLiteral("Luis Ñáñez"));
}

void enterRequest(TForm1& window)
{
    chooseOrganisationAndNames(window);
    control<QCheckBox>(window, "CheckBox1")->setChecked(true);
    control<QLineEdit>(window, "LabeledEdit1")->setText(QStringLiteral("12"));
    control<QLineEdit>(window, "LabeledEdit2")->setText(QStringLiteral("Ana"));
    control<QLineEdit>(window, "LabeledEdit3")->setText(QStringLiteral("Pérez"));
    control<QLineEdit>(window, "LabeledEdit5")->setText(QStringLiteral("X123"));
    toolkit::setComboText(control<QComboBox>(window, "ComboBox2"), QStringLiteral("Otro pasaporte"));
    control<QComboBox>(window, "ComboBox1")->setCurrentIndex(0);
    control<QPushButton>(window, "Ok1")->click();
    control<QPushButton>(window, "Agregar1")->click();
}

// The grid holds no person: the request was saved.
bool requestEmpty(TForm1& window)
{
    return control<QAbstractItemView>(window, "StringGrid1")->model()->rowCount() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    useSpanishToolkitTexts(app);
    const bool keepsRegister = argc == 3 && std::string(argv[2]) == "register";
    if (argc != 2 && !keepsRegister) {
        std::cerr << "usage: copydriver FOLDER [register]" << std::endl;
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir::setCurrent(folder);
    ScriptedPrompts prompts;
    WindowEnvironment environment;
    environment.keepsRegister = keepsRegister;
    environment.appDir = folder + QLatin1Char('/');
    // The folder of requests made at a save lies outside the folder under test.
    const QTemporaryDir documents;
    environment.documentsDir = documents.path();
    TForm1 window(prompts, environment);
    window.show();
    window.guarded([&window] { window.offerDraft(); });
    say(QStringLiteral("ready"));

    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words[0] == QStringLiteral("save") && words.size() == 3) {
            enterRequest(window);
            prompts.packageAnswer = words[2].toInt();
            prompts.saveName = words[1];
            control<QAction>(window, "Salvar1")->trigger();
            if (requestEmpty(window))
                say(QStringLiteral("saved"));
        } else if (words[0] == QStringLiteral("hold") && words.size() == 2) {
            enterRequest(window);
            prompts.answerFromInput = true;
            prompts.saveName = words[1];
            control<QAction>(window, "Salvar1")->trigger();
            prompts.answerFromInput = false;
            if (requestEmpty(window))
                say(QStringLiteral("saved"));
        } else if (words[0] == QStringLiteral("propose")) {
            chooseOrganisationAndNames(window);
            prompts.packageAnswer.reset();
            control<QAction>(window, "Salvar1")->trigger();
        } else if (words[0] == QStringLiteral("close")) {
            window.close();
            say(QStringLiteral("closed"));
            return 0;
        } else {
            say(QStringLiteral("unknown ") + QString::fromStdString(line));
        }
        QCoreApplication::processEvents();
    }
    return 0;
}
