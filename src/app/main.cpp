// Program start: the application object, the main window (which creates the wait notice, the
// About window and the package-number dialog) and the event loop.
#include "mainwindow.h"
#include "qtprompts.h"
#include "spanishtoolkit.h"
#include "toolkit.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ostrevia-quendar"));
    useSpanishToolkitTexts(app);
    toolkit::nameListsByCaption();
    QtPrompts prompts;
    WindowEnvironment environment;
    environment.appDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    environment.configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    TForm1 window(prompts, environment);
    prompts.setParent(&window);
    window.show(); // sized and centred within the screen's free area
    // A request left unsaved by an earlier run is offered back once the window is on screen.
    QTimer::singleShot(0, &window, [&window] { window.guarded([&window] { window.offerDraft(); }); });
    return QApplication::exec();
}
