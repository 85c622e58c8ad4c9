#include "mainwindow/selectlanguage.h"

#include "foundation/iuserprompt.h"
#include "foundation/logging.h"
#include "foundation/tallyvoxvariables.h"
#include "settings/tallyvoxsettings.h"
#include "ui_selectlanguage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLocale>
#include <QSettings>
#include <QSplashScreen>

const QString SelectLanguage::English = QStringLiteral("English");
const QString SelectLanguage::Portuguese = QStringLiteral("Portuguese");

namespace {
const QString kLanguageKey = QStringLiteral("language");
bool firstVisibilityRequest = true;
} // namespace

SelectLanguage::SelectLanguage(QApplication *application, QSettings *store, TallyvoxSettings *settings,
                               TallyvoxVariables *variables, QSplashScreen *splash, QWidget *parent)
    : QWidget(parent)
    , application(application)
    , store(store)
    , settings(settings)
    , variables(variables)
    , splash(splash)
    , ui(new Ui_SelectLanguage)
{
    Q_INIT_RESOURCE(translations);
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Closing the chooser moves start-up on; it must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    if (variables) {
        setWindowTitle(variables->appTitle + QLatin1Char(' ') + variables->aboutVersion);
        launchMarker = QStringLiteral("build") + variables->buildNumber;
    }
    ui->selectLanguage->addItem(English);
    ui->selectLanguage->addItem(Portuguese);
    if (settings)
        selectItem(settings->getLanguage());
    systemDefaultLanguage = languageForLocale(QLocale::system().name());
    connect(ui->OkButton, &QPushButton::clicked, this, &SelectLanguage::clickOkButton);
}

SelectLanguage::~SelectLanguage()
{
    removeTranslators();
    delete ui;
}

QString SelectLanguage::languageForLocale(const QString &localeName)
{
    return localeName == QLatin1String("pt_BR") ? Portuguese : English;
}

QString SelectLanguage::currentChoice() const
{
    return ui->selectLanguage->currentText();
}

void SelectLanguage::choose(const QString &language)
{
    selectItem(language);
}

void SelectLanguage::selectItem(const QString &language)
{
    const int index = ui->selectLanguage->findText(language);
    if (!language.isEmpty() && index >= 0)
        ui->selectLanguage->setCurrentIndex(index);
}

void SelectLanguage::setVisible(bool visible)
{
    const bool firstRequest = firstVisibilityRequest;
    if (firstVisibilityRequest) {
        firstVisibilityRequest = false;
        logError(QtDebugMsg, QStringLiteral("SelectLanguage::showEvent(): first time entered at %1")
                                 .arg(QDateTime::currentDateTime().toString(Qt::TextDate)));
    }
    if (!visible)
        return;
    if ((settings && settings->getShowLanguageSelection()) || thisBuildFirstTimeLaunched()) {
        const QString stored = settings ? settings->getLanguage() : QString();
        selectItem(stored.isEmpty() ? systemDefaultLanguage : stored);
        QWidget::setVisible(true);
        // Only a window that is really shown may wait for the splash: one
        // that stays hidden would hold the start-up for the whole wait.
        if (firstRequest && splash)
            splash->finish(this);
        return;
    }
    setupLocaleFromSettings();
    QWidget::setVisible(false);
    close();
}

bool SelectLanguage::thisBuildFirstTimeLaunched() const
{
    if (!store || !store->contains(kLanguageKey))
        return true;
    return store->value(kLanguageKey, QString()).toString() != launchMarker;
}

void SelectLanguage::setupLocaleFromSettings()
{
    setupLocale(settings ? settings->getLanguage() : QString());
}

void SelectLanguage::setupLocale(const QString &language)
{
    catalogueFolder = QStringLiteral(":/translations/");
    catalogueStem = QStringLiteral("TallyvoxLite_");
    currentLanguage = language;
    removeTranslators();
    applyLanguage();
}

void SelectLanguage::setupLocaleFromUI()
{
    currentLanguage = ui->selectLanguage->currentText();
    catalogueFolder = QStringLiteral(":/translations/");
    catalogueStem = QStringLiteral("TallyvoxLite_");
    // The marker says the choice is made; without the language stored
    // beside it the next start would skip the question and be English.
    bool stored = true;
    if (settings) {
        if (settings->getLanguage().isEmpty())
            settings->setShowLanguageSelection(false);
        settings->setLanguage(currentLanguage);
        stored = saveLanguage();
    }
    if (store && stored)
        store->setValue(kLanguageKey, launchMarker);
    removeTranslators();
    applyLanguage();
}

void SelectLanguage::storeLanguageSettings()
{
    saveLanguage();
}

bool SelectLanguage::saveLanguage()
{
    if (!settings || settings->saveGlobalPersistence(QStringLiteral("./")))
        return true;
    UserPrompt::critical(tr("Error writing to disk"),
                         tr("The language could not be stored. It is used until the application is closed."));
    return false;
}

void SelectLanguage::removeTranslators()
{
    QCoreApplication::removeTranslator(&qtTranslator);
    QCoreApplication::removeTranslator(&appTranslator);
}

// Only the interface follows the default locale; every file writer formats
// its numbers with QLocale::c().
void SelectLanguage::applyLanguage()
{
    if (currentLanguage == English) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        localeName = QLocale().name();
        if (appTranslator.load(catalogueStem + localeName, catalogueFolder))
            QCoreApplication::installTranslator(&appTranslator);
    } else if (currentLanguage == Portuguese) {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        localeName = QStringLiteral("pt_BR");
        if (qtTranslator.load(QStringLiteral("qt_pt"), catalogueFolder))
            QCoreApplication::installTranslator(&qtTranslator);
        if (appTranslator.load(catalogueStem + localeName, catalogueFolder))
            QCoreApplication::installTranslator(&appTranslator);
    }
}

void SelectLanguage::clickOkButton()
{
    setupLocaleFromUI();
    QWidget::setVisible(false);
    close();
}

void SelectLanguage::closeEvent(QCloseEvent *event)
{
    QWidget::setVisible(false);
    emit closed();
    QWidget::closeEvent(event);
}

void SelectLanguage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}
