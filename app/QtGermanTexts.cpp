#include "QtGermanTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

QTranslator *InstallGermanQtTexts(QCoreApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(&app);
    // qtbase_de_DE, then qtbase_de.
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("Die deutschen Texte von Qt (qtbase_de.qm in %1) fehlen; Qts eigene "
                                               "Dialoge und Schaltflächen bleiben englisch. Sie kommen mit dem "
                                               "Paket qt6-translations-l10n.")
                                    .arg(folder)));
        return nullptr;
    }
    return translator;
}
