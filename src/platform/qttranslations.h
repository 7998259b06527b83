#pragma once

class QCoreApplication;

// Loads Qt's own Simplified Chinese texts (file and print dialogs, standard buttons, tool tips of
// the print preview), whatever the system's language is: the program speaks Chinese throughout.
// The translators belong to the application. False when Qt's Chinese catalogue is not installed
// (the dialogs then stay in English).
bool loadQtTranslations(QCoreApplication &app);
