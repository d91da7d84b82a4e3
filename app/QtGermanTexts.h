#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own texts (the file dialog, a message box's standard buttons, the
// context menu of a text field) in German, as every text of the tool is:
// an administrator of a German product meets "Abbrechen" beside "Speichern",
// whatever the machine's locale, which on servers and fresh installs is
// often English or C. The translation comes from Qt's translations folder
// (Debian's qt6-translations-l10n). Returns the installed translator, owned
// by app; nullptr, with a German line on standard error, when it is missing:
// the tool works on with Qt's English.
QTranslator *InstallGermanQtTexts(QCoreApplication &app);
