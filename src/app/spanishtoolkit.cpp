// The toolkit's own texts in Spanish: its translation, built into the program when the build
// machine had it, or else the one installed with the toolkit; then the program's own words for
// what that translation leaves in English.
#include "spanishtoolkit.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

bool useSpanishToolkitTexts(QCoreApplication& app)
{
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    // The settings file and the saved date keep following the user's own locale: they ask for
    // QLocale::system() themselves.
    QLocale::setDefault(spanish);
    auto* translator = new QTranslator(&app);
    const bool loaded = translator->load(QStringLiteral(":/ostrevia/translations/qtbase_es.qm")) ||
                        translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded) {
        delete translator;
        translator = nullptr;
    } else {
        QCoreApplication::installTranslator(translator);
    }
    // The libraries below the toolkit speak through gettext: the office server's client library
    // ("falló la conexión al servidor…") and the C library's descriptions of system errors.
    // gettext ignores LANGUAGE under the plain "C" locale and writes its accents as "?" there, so
    // the messages' and the characters' categories move to "C.UTF-8" when they are plain "C".
    qputenv("LANGUAGE", "es");
    for (const int category : {LC_MESSAGES, LC_CTYPE}) {
        const char* current = std::setlocale(category, nullptr);
        if (current == nullptr || qstrcmp(current, "C") == 0 || qstrcmp(current, "POSIX") == 0)
            std::setlocale(category, "C.UTF-8");
    }
    // Installed last, so asked first: its words take the place of the toolkit's.
    auto* own = new QTranslator(&app);
    if (own->load(QStringLiteral(":/ostrevia/translations/ostrevia_es.qm")))
        QCoreApplication::installTranslator(own);
    else
        delete own;
    return translator != nullptr;
}
