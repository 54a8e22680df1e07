// The toolkit's own texts (file dialogs, message boxes, edit menus) in Spanish, whatever the
// user's language.
#pragma once

class QCoreApplication;

// Installs the toolkit's Spanish translation on the application and makes Spanish the default
// locale of its widgets. False when no translation could be loaded (the program then still
// sets the captions of its own dialogs in Spanish).
bool useSpanishToolkitTexts(QCoreApplication& app);
