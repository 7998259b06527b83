/*
 * Installs Qt's own qtbase catalogue for Simplified Chinese (China) from Qt's translations folder,
 * with the application as each translator's parent; a translator that fails to load or install is
 * deleted at once, and the result tells whether any was installed.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool loadQtTranslations(QCoreApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    bool any = false;
    for (const char *catalogue : {"qtbase"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(chinese, QLatin1String(catalogue), QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator)) {
            any = true;
        } else {
            delete translator;
        }
    }
    return any;
}
