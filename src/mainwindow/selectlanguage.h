#pragma once

#include "settings/ilanguagesetup.h"
#include "settings/languagestore.h"

#include <QString>
#include <QTranslator>
#include <QWidget>

class QApplication;
class QSettings;
class QSplashScreen;
class TallyvoxSettings;
class TallyvoxVariables;
class Ui_SelectLanguage;

// The language chooser shown at the first start of a build (or at every start
// when the settings ask for it), and the one place that applies a language:
// it sets the default locale and swaps the application's translators, which
// makes every window re-apply its texts. The language lives with the
// chooser's marker in the user's store (LanguageStore); the settings object
// holds it for the settings window. Numbers in files never follow it: they
// are written and read in the C locale. Main thread only.
class SelectLanguage : public QWidget, public ILanguageSetup
{
    Q_OBJECT
public:
    static const QString English;    // "English"
    static const QString Portuguese; // "Portuguese"

    // None of the pointers is owned; splash may be null.
    SelectLanguage(QApplication *application, QSettings *store, TallyvoxSettings *settings,
                   TallyvoxVariables *variables, QSplashScreen *splash, QWidget *parent = nullptr);
    ~SelectLanguage() override;

    // Shows the chooser when it is due; otherwise applies the stored
    // language and closes at once (closed() follows either way). A request
    // to hide does nothing.
    void setVisible(bool visible) override;

    // The settings the settings window reads the language from, for a
    // chooser made before them (main makes it first, so that the user's
    // language is applied before anything speaks). Not owned.
    void useSettings(TallyvoxSettings *settings);
    // Applies the user's stored language at once, else the one an earlier
    // version kept in the working folder; nothing is written.
    void applyStoredLanguage();

    bool thisBuildFirstTimeLaunched() const;
    void setupLocaleFromSettings() override;
    // Applies language ("English", "Portuguese"; anything else leaves the
    // texts as they are written).
    void setupLocale(const QString &language);
    void storeLanguageSettings() override;
    void storeShowLanguageSelection() override;
    void setupLocaleFromUI();
    // The language the user chose: the store's, empty when none.
    QString chosenLanguage() const;
    // What the list opens on when the chooser shows: the chosen language,
    // else (for a user without a writable store) the working folder's, else
    // the system's.
    QString proposedLanguage() const;

    QString getSystemDefaultLanguage() const { return systemDefaultLanguage; }
    // "English" for en_US and every locale but pt_BR, "Portuguese" for pt_BR.
    static QString languageForLocale(const QString &localeName);
    QString currentChoice() const;
    void choose(const QString &language);

public slots:
    void clickOkButton();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Tells the user that the language could not be stored.
    void languageNotStored();
    // Copies an earlier version's choice from the working folder into the
    // user's store, once, where the folder's file can then say so.
    void takeOverEarlierVersion();
    void removeTranslators();
    void applyLanguage();
    void selectItem(const QString &language);
    void speak(const QString &language);
    // Wide enough for a window manager to draw the whole title.
    void fitTitle();

    QApplication *application;
    LanguageStore languages;
    TallyvoxSettings *settings;
    TallyvoxVariables *variables;
    QSplashScreen *splash;
    Ui_SelectLanguage *ui;
    // Qt's own texts (dialogs, certificate reasons) come from the system's Qt
    // catalogues; the application's from its own, embedded.
    QTranslator qtTranslator;
    QTranslator xmlPatternsTranslator;
    QTranslator appTranslator;
    QString currentLanguage;
    QString catalogueFolder;
    QString catalogueStem;
    QString localeName;
    QString systemDefaultLanguage;
    QString launchMarker;
};
