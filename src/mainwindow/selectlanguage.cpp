#include "mainwindow/selectlanguage.h"

#include "foundation/iuserprompt.h"
#include "foundation/logging.h"
#include "foundation/tallyvoxvariables.h"
#include "settings/storedlanguage.h"
#include "settings/tallyvoxsettings.h"
#include "ui_selectlanguage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QSplashScreen>

const QString SelectLanguage::English = QStringLiteral("English");
const QString SelectLanguage::Portuguese = QStringLiteral("Portuguese");

namespace {
bool firstVisibilityRequest = true;
} // namespace

SelectLanguage::SelectLanguage(QApplication *application, QSettings *store, TallyvoxSettings *settings,
                               TallyvoxVariables *variables, QSplashScreen *splash, QWidget *parent)
    : QWidget(parent)
    , application(application)
    , languages(store)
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
        fitTitle();
        launchMarker = QStringLiteral("build") + variables->buildNumber;
    }
    // Each language by its own name; the item's data is the stored name.
    ui->selectLanguage->addItem(QStringLiteral("English"), English);
    ui->selectLanguage->addItem(QStringLiteral("Portugu\u00eas"), Portuguese);
    useSettings(settings);
    selectItem(chosenLanguage());
    systemDefaultLanguage = languageForLocale(QLocale::system().name());
    // Its lines are spoken when it shows: most starts never show it.
    connect(ui->selectLanguage, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { speak(currentChoice()); });
    connect(ui->OkButton, &QPushButton::clicked, this, &SelectLanguage::clickOkButton);
}

SelectLanguage::~SelectLanguage()
{
    removeTranslators();
    delete ui;
}

void SelectLanguage::useSettings(TallyvoxSettings *settings)
{
    this->settings = settings;
    // The settings window shows and changes the language through the
    // settings; both it and the question come from the user's store only.
    if (settings) {
        settings->setLanguage(chosenLanguage());
        settings->setShowLanguageSelection(languages.asksEveryStart());
    }
}

void SelectLanguage::applyStoredLanguage()
{
    // A start running beside this one may be taking the folder's language
    // into the user's store: it writes the store, then marks the folder's
    // copy as taken. Read in the reverse order, the two agree.
    const QString folderLanguage = storedLanguage();
    languages.reload();
    setupLocale(languages.language(folderLanguage));
}

QString SelectLanguage::languageForLocale(const QString &localeName)
{
    return localeName == QLatin1String("pt_BR") ? Portuguese : English;
}

QString SelectLanguage::chosenLanguage() const
{
    return languages.language(QString());
}

QString SelectLanguage::proposedLanguage() const
{
    const QString chosen = chosenLanguage();
    if (!chosen.isEmpty())
        return chosen;
    // A user whose store cannot be written keeps nothing between starts: the
    // working folder's copy of the last choice made here is all there is.
    if (settings && !languages.writable() && !settings->languageOfTheWorkingFolder().isEmpty())
        return settings->languageOfTheWorkingFolder();
    return systemDefaultLanguage;
}

void SelectLanguage::takeOverEarlierVersion()
{
    const QString earlier = settings ? settings->languageOfAnEarlierVersion() : QString();
    if (earlier.isEmpty() || !chosenLanguage().isEmpty())
        return;
    const bool asks = settings->showLanguageSelectionOfAnEarlierVersion();
    if (!languages.adopt(earlier, asks))
        return;
    // Once: written again, the folder's file says it holds a copy, which is
    // never taken over (another user starting here has a choice of his own).
    // A file that cannot be written so would hand it to every new user.
    settings->setLanguage(earlier);
    settings->setShowLanguageSelection(asks);
    if (settings->saveGlobalPersistence(QStringLiteral("./")))
        return;
    qWarning("SelectLanguage: the working folder's settings could not be written; its language is not taken over");
    languages.forget();
    settings->setLanguage(QString());
    settings->setShowLanguageSelection(false);
}

QString SelectLanguage::currentChoice() const
{
    return ui->selectLanguage->currentData().toString();
}

// The chooser's own lines follow the language selected in it, before any is
// applied: a user who cannot read English still finds the button.
void SelectLanguage::speak(const QString &language)
{
    // The language applied speaks through the application's catalogues.
    const bool applied = !language.isEmpty() && language == currentLanguage;
    QTranslator preview;
    const bool portuguese = !applied && language == Portuguese
                            && preview.load(QStringLiteral("TallyvoxLite_pt_BR"), QStringLiteral(":/translations/"));
    const auto text = [&preview, portuguese, applied](const char *context, const char *source) {
        if (applied)
            return QCoreApplication::translate(context, source);
        const QString translated = portuguese ? preview.translate(context, source) : QString();
        return translated.isEmpty() ? QString::fromUtf8(source) : translated;
    };
    ui->label->setText(text("SelectLanguage", "Select Language:"));
    ui->OkButton->setText(text("SelectLanguage", "OK"));
    if (variables) {
        setWindowTitle(text("TallyvoxVariables", "Tallyvox Base Firmware Utility") + QLatin1Char(' ')
                       + variables->aboutVersion);
        fitTitle();
    }
}

// The window manager draws the title in the frame beside its buttons and cuts
// what has no room ("Tallyvox Base Firmware Utili…" at 303 px). The window
// takes the title's width in a bold face of the application's size, which
// title bars use at most, and a frame's buttons on either side, for a title
// bar that centres its title.
void SelectLanguage::fitTitle()
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int buttons = 6 * metrics.height();
    setMinimumWidth(qMax(minimumSizeHint().width(), metrics.horizontalAdvance(windowTitle()) + 2 * buttons));
}

void SelectLanguage::choose(const QString &language)
{
    selectItem(language);
}

void SelectLanguage::selectItem(const QString &language)
{
    const int index = ui->selectLanguage->findData(language);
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
    // A language an earlier version kept in the working folder moves into
    // the user's store, so that the next working folder has it too.
    takeOverEarlierVersion();
    if ((settings && settings->getShowLanguageSelection()) || thisBuildFirstTimeLaunched()) {
        const QString stored = chosenLanguage();
        // The window behind the chooser speaks the language chosen before.
        if (!stored.isEmpty())
            setupLocale(stored);
        selectItem(proposedLanguage());
        speak(currentChoice());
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
    return !languages.askedFor(launchMarker);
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
    currentLanguage = currentChoice();
    catalogueFolder = QStringLiteral(":/translations/");
    catalogueStem = QStringLiteral("TallyvoxLite_");
    if (settings) {
        if (chosenLanguage().isEmpty())
            settings->setShowLanguageSelection(false);
        settings->setLanguage(currentLanguage);
        // The choice itself lives in the user's store; the working folder
        // keeps whether to ask at every start.
        if (!settings->saveGlobalPersistence(QStringLiteral("./")))
            qWarning("SelectLanguage: the working folder's settings could not be written");
    }
    // The marker goes with the language or not at all: alone, it would skip
    // the question at the next start and open in English.
    const bool stored = languages.save(currentLanguage, launchMarker, settings && settings->getShowLanguageSelection());
    removeTranslators();
    applyLanguage();
    // Said in the language just chosen. Nothing else keeps the choice for
    // this user: the next start asks again.
    if (!stored)
        UserPrompt::critical(tr("Error writing to disk"),
                             tr("The language could not be saved for the next start, because %1 cannot be "
                                "written. The next start asks for it again.")
                                 .arg(QDir::toNativeSeparators(languages.location())));
}

void SelectLanguage::storeLanguageSettings()
{
    const bool stored = !settings || languages.saveLanguage(settings->getLanguage());
    // The working folder's copy is only for earlier versions (and may be
    // another user's folder): the next start reads the user's store.
    if (settings && !settings->saveGlobalPersistence(QStringLiteral("./")))
        qWarning("SelectLanguage: the working folder's settings could not be written; the language is stored for "
                 "this user");
    if (!stored)
        languageNotStored();
}

void SelectLanguage::storeShowLanguageSelection()
{
    if (settings && !languages.saveAsking(settings->getShowLanguageSelection()))
        UserPrompt::critical(tr("Error writing to disk"),
                             tr("Whether to show the language selection at start-up could not be stored. "
                                "It holds until the application is closed."));
}

void SelectLanguage::languageNotStored()
{
    UserPrompt::critical(tr("Error writing to disk"),
                         tr("The language could not be stored. It is used until the application is closed."));
}

void SelectLanguage::removeTranslators()
{
    QCoreApplication::removeTranslator(&qtTranslator);
    QCoreApplication::removeTranslator(&xmlPatternsTranslator);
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
        const QString qtCatalogues = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
        if (qtTranslator.load(QStringLiteral("qtbase_pt_BR"), qtCatalogues))
            QCoreApplication::installTranslator(&qtTranslator);
        else
            qWarning("SelectLanguage: Qt's Portuguese catalogue is missing from %s", qPrintable(qtCatalogues));
        if (xmlPatternsTranslator.load(QStringLiteral("qtxmlpatterns_pt_BR"), qtCatalogues))
            QCoreApplication::installTranslator(&xmlPatternsTranslator);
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
    // Still shown: closed with the window's button, neither confirmed nor
    // skipped. What it showed is used for this run, and nothing is stored:
    // the next start asks again.
    if (QWidget::isVisible()) {
        setupLocale(currentChoice());
        if (settings)
            settings->setLanguage(currentChoice());
    }
    QWidget::setVisible(false);
    emit closed();
    QWidget::closeEvent(event);
}

void SelectLanguage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        speak(currentChoice());
    QWidget::changeEvent(event);
}

void SelectLanguage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}
