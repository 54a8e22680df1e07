// Program start: the application object, the main window and the event loop. What the window's
// first picture does not need (the register, the offer of a draft) waits until that picture is on
// screen; the wait notice and the package-number dialog are made when first used.
#include "app/dialogs/qtprompts.h"
#include "app/mainwindow/mainwindow.h"
#include "app/widgets/firstpaint.h"
#include "spanishtoolkit.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ostrevia-quendar"));
    useSpanishToolkitTexts(app);
    QtPrompts prompts;
    WindowEnvironment environment;
    environment.appDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    environment.configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    environment.documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    TForm1 window(prompts, environment);
    prompts.setParent(&window);
    window.show(); // sized and centred within the screen's free area
    // A request left unsaved by an earlier run is offered back once the window is on screen.
    toolkit::afterFirstPaint(&window, [&window] { window.guarded([&window] { window.offerDraft(); }); });
    return QApplication::exec();
}
