/*
 * Holds the settings of the open course and of the application in memory, each keyed setting as a
 * typed value for the program and as a text for the file. Loading passes each line through
 * splitSettingsLine, validate and applyCourseLine into the same setters the program uses, so the
 * two forms stay in step; saving writes the texts out. Course values are reset whenever a course
 * is selected, while global ones live in maps of their own. The key table must be filled by
 * linking before a file is read, since names are looked up there. Two poll switches come from a
 * separate XML file.
 */
#include "settings/tallyvoxsettings.h"
#include "settings/storedlanguage.h"

#include "foundation/fatalexit.h"
#include "foundation/logging.h"
#include "foundation/savefile.h"
#include "foundation/xmlguard.h"
#include "lms/lmsconfig.h"
#include "foundation/workingfolder.h"
#include "roster/lmsmanagement.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <QXmlStreamWriter>

// These strings are the names written in the settings files. Changing one cuts off the existing
// files: loadConfig would no longer find the key and would carry the old line along as an unknown
// name instead of applying it.
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_TIMER_MODE = QStringLiteral("TimerMode");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_TIMER_TIME = QStringLiteral("Timer");
const QString TallyvoxSettings::GENERAL_SETTING_INSTRUCTOR_TALLYVOX_ID = QStringLiteral("InstructorRemote");
const QString TallyvoxSettings::GENERAL_SETTING_FREQUENCY1 = QStringLiteral("Frequency1");
const QString TallyvoxSettings::GENERAL_SETTING_FREQUENCY2 = QStringLiteral("Frequency2");
const QString TallyvoxSettings::GENERAL_SETTING_FREQUENCY_ALERT = QStringLiteral("FrequencyAlert");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_PERFORMANCE_SESSIONPOINTS = QStringLiteral("SessionPoints");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_PERFORMANCE_MAXPOINTS = QStringLiteral("PerformanceMaxPoints");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_PARTICIPATION_SCORE = QStringLiteral("ParticipationPoints");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_PERFORMANCE_ANYCHOICE = QStringLiteral("PerformanceAnyChoice");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_PERFORMANCE_CORRECTCHOICE = QStringLiteral("PerformanceCorrectChoice");
const QString TallyvoxSettings::WIDGET_BARCHART_COLOR = QStringLiteral("ResultsMC");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_PARTICIPATION_REQUIREMENT = QStringLiteral("ParticipationRequirement");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_BASEDISPLAY_MC = QStringLiteral("basemc");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_BASEDISPLAY_MC_DETAIL = QStringLiteral("BaseMultiple");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_BASEDISPLAY_NUM = QStringLiteral("basenum");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_BASEDISPLAY_NUM_SEC = QStringLiteral("BaseNum2");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_BASEDISPLAY_NUM_TOP = QStringLiteral("BaseNum1");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_BASEDISPLAY_ALPHA = QStringLiteral("basealpha");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_BASEDISPLAY_ALPHA_SEC = QStringLiteral("BaseAlpha2");
const QString TallyvoxSettings::SESSION_SETTING_TALLYVOX_BASEDISPLAY_ALPHA_TOP = QStringLiteral("BaseAlpha1");
const QString TallyvoxSettings::WIDGET_TALLYVOX_TOP = QStringLiteral("CommandBarTop");
const QString TallyvoxSettings::WIDGET_TALLYVOX_LEFT = QStringLiteral("CommandBarLeft");
const QString TallyvoxSettings::WIDGET_CHART_WIDTH = QStringLiteral("GraphWidth");
const QString TallyvoxSettings::WIDGET_CHART_HEIGHT = QStringLiteral("GraphHeight");
const QString TallyvoxSettings::WIDGET_CHART_TOP = QStringLiteral("GraphTop");
const QString TallyvoxSettings::WIDGET_CHART_LEFT = QStringLiteral("GraphLeft");
const QString TallyvoxSettings::GENERAL_SETTING_WELCOME = QStringLiteral("WelcomeMessage");
const QString TallyvoxSettings::WIDGET_BARCHART_TYPE = QStringLiteral("ResultsNum");
const QString TallyvoxSettings::WIDGET_BARCHART_BARDETAIL = QStringLiteral("NumSig");
const QString TallyvoxSettings::WIDGET_BARCHART_HISTODETAIL = QStringLiteral("NumBins");
const QString TallyvoxSettings::WIDGET_BARCHART_MEAN = QStringLiteral("ShowStandardDeviation");
const QString TallyvoxSettings::WIDGET_BARCHART_ALPHASIG = QStringLiteral("AlphaSig");
const QString TallyvoxSettings::LMS_TYPE = QStringLiteral("CMS");
const QString TallyvoxSettings::LMS_WEB = QStringLiteral("WebCode");
const QString TallyvoxSettings::LMS_ONLY_REG = QStringLiteral("OnlyRegistered");
const QString TallyvoxSettings::LMS_REG = QStringLiteral("CLASSREGISTRATIONDetails");
const QString TallyvoxSettings::LMS_REG_SECONDS = QStringLiteral("CLASSREGISTRATIONSeconds");
const QString TallyvoxSettings::LMS_REG_STUDENTS = QStringLiteral("CLASSREGISTRATIONStudents");
const QString TallyvoxSettings::MOBIVOX = QStringLiteral("Mobivox");
const QString TallyvoxSettings::MOBIVOXFEEDBACKCORRECT = QStringLiteral("MobivoxFeedbackCorrect");
const QString TallyvoxSettings::MOBIVOXFEEDBACKCHART = QStringLiteral("MobivoxFeedbackChart");
const QString TallyvoxSettings::WIDGET_COMMANDBARSIZE = QStringLiteral("CommandBarSize");
const QString TallyvoxSettings::BASEFIRMWAREVERSION = QStringLiteral("BaseFirmwareVersion");
const QString TallyvoxSettings::GENERAL_SETTING_LANGUAGE = QStringLiteral("Language");
const QString TallyvoxSettings::GENERAL_SETTING_SHOW_LANGUAGE_SELECTION = QStringLiteral("ShowLanguageSelection");
const QString TallyvoxSettings::GLOBAL_LANGUAGE_OWNER = QStringLiteral("LanguageOwner");
const QString TallyvoxSettings::CHECK_NETWORK_IN_POLLING = QStringLiteral("CheckNetworkInPolling");
const QString TallyvoxSettings::IGNORE_REG_SSL_ERROR = QStringLiteral("IgnoreRegSslError");
const QString TallyvoxSettings::SELECTED_COURSE_MAP_FOR_LMS = QStringLiteral("SelectedCourseMapForLMS");
const QString TallyvoxSettings::LONG_ANSWER_POLLING = QStringLiteral("LongAnswerPolling");

// The session and course names have no key or pattern. They live in m_names beside the unknown
// names found in a course file, are exported with them, and are ignored when read back.
const QString TallyvoxSettings::SESSION_NAME = QStringLiteral("SESSIONNAME");
const QString TallyvoxSettings::GENERAL_SETTING_COURSE_NAME = QStringLiteral("COURSENAME");
// This path and the four geometries below are held in m_namedValues, which neither export writes,
// so they last only as long as the object unless a caller stores them elsewhere.
const QString TallyvoxSettings::CURRENT_COURSE_PATH = QStringLiteral("tallyvox/session/current_course_path");
const QString TallyvoxSettings::WIDGET_TALLYVOX_GEOMETRY = QStringLiteral("widget/tallyvox/geometry");
const QString TallyvoxSettings::WIDGET_SETTINGS_GEOMETRY = QStringLiteral("widget/settings/geometry");
const QString TallyvoxSettings::WIDGET_STATUS_GEOMETRY = QStringLiteral("widget/status/geometry");
const QString TallyvoxSettings::WIDGET_BARCHART_GEOMETRY = QStringLiteral("widget/barchart/geometry");
const QString TallyvoxSettings::POLL_CONFIG_XML_APP_SETTINGS_TG = QStringLiteral("AppSettings");
const QString TallyvoxSettings::MC_POLLING_ONLY = QStringLiteral("mcOnly");
const QString TallyvoxSettings::MOBILE_TAB = QStringLiteral("mobileTab");
// Takes "1", ".5" and "-1.25" but not "1." or "1,5": a digit must come last and only a point
// separates the decimals, which is also the form pointsText writes.
const QRegExp TallyvoxSettings::decimalRegExp(QStringLiteral("^[-+]?[0-9]*\\.?[0-9]+$"), Qt::CaseSensitive);

const QString TallyvoxSettings::CONFIG_FILE_NAME = QStringLiteral("config.csv");
const QString TallyvoxSettings::GLOBAL_CONFIG_FILE_NAME = QStringLiteral("global_config.csv");
const QString TallyvoxSettings::POLL_CONFIG_FILE_NAME = QStringLiteral("poll_config.xml");
const QString TallyvoxSettings::SESSION_DATA_FOLDER = QStringLiteral("SessionData");

namespace {

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

QString flagText(bool on)
{
    return on ? kTrue : kFalse;
}

QString pointsText(float points)
{
    // The C locale gives a decimal point whatever the system language. Two decimals are kept, so
    // 0.333 stays exact in memory but is saved as "0.33" and comes back as 0.33.
    return QLocale::c().toString(double(points), 'f', 2);
}

QString decimalText(qint64 number)
{
    // The C locale puts in no group separators: 1200 becomes "1200", which the digit patterns
    // accept when the file is read again, where "1,200" would be refused.
    return QLocale::c().toString(number);
}

QString unsignedText(unsigned int number)
{
    return QLocale::c().toString(qulonglong(number));
}

int toIntC(const QString &text)
{
    // Gives 0 for text that is no number or does not fit an int, so callers that must tell this
    // from a real 0 have to check the text first.
    return QLocale::c().toInt(text);
}

unsigned int toUIntC(const QString &text)
{
    return QLocale::c().toUInt(text);
}

// Settings files are a few kilobytes; anything far larger is not one and
// would take minutes and gigabytes to read line by line.
constexpr qint64 kMaxSettingsFileBytes = 1 << 20;

bool tooLarge(QFile &file)
{
    // The size can be asked before the file is opened, as storedLanguage and loadPollConfig do. A
    // file of exactly 1048576 bytes is still read.
    if (file.size() <= kMaxSettingsFileBytes)
        return false;
    logError(QtWarningMsg, QStringLiteral("TallyvoxSettings: %1 is larger than %2 bytes; it is not read")
                               .arg(file.fileName())
                               .arg(kMaxSettingsFileBytes));
    return true;
}

bool isKey(int key)
{
    // Rests on the enumeration running without gaps between these two ends. A key added outside
    // them would be refused by initialize and validate, and so never be loaded or saved.
    return key >= TallyvoxSettings::KeyTimerMode && key <= TallyvoxSettings::KeyMobileTab;
}

// Record files that a class-session name may already own in SessionData.
const char *const kRecordExtensions[] = {".xml", ".xraw", ".csv", ".raw"};

} // namespace

// Builds a usable object with no course selected: defaults first, then the key table, then the two
// application files in Resources. Both file readers come last because they overwrite defaults, and
// loadGlobalConfig also needs the patterns that linking registers.
TallyvoxSettings::TallyvoxSettings(QObject *parent)
    : QObject(parent)
{
    m_scanFrequenciesTimeOut = 3;
    // No clock can have been installed yet, so this first name comes from the system time; reInit
    // or startNewSessionName replaces it later.
    m_names.insert(SESSION_NAME, computeSessionName());
    // The global language and its question are set here because defaultSettingsValues leaves them
    // out, and loadGlobalConfig only reports the language it finds without making it the current
    // one.
    setLanguage(QString());
    setShowLanguageSelection(false);
    defaultSettingsValues();
    linking();
    QFile globalFile(WorkingFolder::resolve(QStringLiteral("./Resources/") + GLOBAL_CONFIG_FILE_NAME));
    if (globalFile.exists())
        loadGlobalConfig(globalFile);
    QFile pollConfig(WorkingFolder::resolve(QStringLiteral("./Resources/") + POLL_CONFIG_FILE_NAME));
    loadPollConfig(pollConfig);
}

TallyvoxSettings::~TallyvoxSettings() = default;

// ---- Class-session name ---------------------------------------------------

QDateTime TallyvoxSettings::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void TallyvoxSettings::setClock(std::function<QDateTime()> clock)
{
    // Affects only names computed from now on; the session name already held is not recomputed. An
    // empty function brings back the system time.
    m_clock = std::move(clock);
}

QString TallyvoxSettings::computeSessionName(const QDateTime &when)
{
    // Minutes are the finest part, so two names made within one minute are equal. 5 March 2024 at
    // 14:07 gives "L2403051407"; hh runs from 00 to 23, as the format has no AM/PM part.
    return QLatin1Char('L') + QLocale::c().toString(when, QStringLiteral("yyMMddhhmm"));
}

QString TallyvoxSettings::computeSessionName() const
{
    return computeSessionName(now());
}

bool TallyvoxSettings::sessionNameTaken(const QString &name) const
{
    const QString course = getCurrentCoursePath();
    // Without a course there is no SessionData folder to look in, so every name counts as free.
    if (course.isEmpty())
        return false;
    const QString base = WorkingFolder::resolve(course) + QLatin1Char('/') + SESSION_DATA_FOLDER
                         + QLatin1Char('/') + name;
    // One file with any of these endings is enough to take the name, so a new class session does
    // not share its base name with an older record of another format.
    for (const char *extension : kRecordExtensions) {
        if (QFileInfo::exists(base + QLatin1String(extension)))
            return true;
    }
    return false;
}

// Moves forward minute by minute until no record owns the name: with L2403051407 taken it tries
// L2403051408. Adding to the date and time rather than to the digits carries correctly, so 23:59
// is followed by 00:00 of the next day.
QString TallyvoxSettings::startNewSessionName()
{
    QDateTime when = now();
    QString name = computeSessionName(when);
    // A bound only against a pathological folder; a day of minutes is plenty.
    for (int tries = 0; tries < 24 * 60 && sessionNameTaken(name); ++tries) {
        when = when.addSecs(60);
        name = computeSessionName(when);
    }
    m_names.insert(SESSION_NAME, name);
    return name;
}

void TallyvoxSettings::reInit()
{
    startNewSessionName();
}

void TallyvoxSettings::setSessionName(const QString &name)
{
    m_names.insert(SESSION_NAME, name);
}

QString TallyvoxSettings::getSessionName() const
{
    return m_names.value(SESSION_NAME);
}

// ---- Key table and checks -------------------------------------------------

void TallyvoxSettings::defaultSettingsValues()
{
    // Goes through the setters rather than the maps, so every default gets its text form too and
    // is saved like a chosen value. The chart's top and left are not set here: hasValue stays
    // false for them, and their getters return 0, until a file or a caller supplies them. The two
    // poll switches are absent as well, because loadPollConfig sets them.
    setTimerTime(0u);
    setInstructorRemoteId(QString());
    setFrequencies(QLatin1Char('A'), QLatin1Char('A'));
    setFreqAlert(0);
    setBarChartWidth(700);
    setBarChartHeight(400);
    setToolBarTop(100);
    setToolBarLeft(200);
    setToolBarSize(true);
    setSessionPoints(false);
    setMaxPoints(1.0f);
    setParticipationScore(1.0f);
    setPerformanceScore(1.0f);
    setPerformanceParticipation(0.0f);
    setParticipationRequirement(1);
    setMcBaseDisplay(0);
    setMcDetail(2);
    // The Val helpers take the real quantity and find its list position. The 2 seconds below are
    // stored with the text "0" and the 2 responses with the text "1", while the Idx helpers take
    // the position itself.
    helperBaseDisplayNumAlphaIdx(KeyBaseNum, 0);
    helperSecNumAlphaVal(KeyBaseNum2, 2);
    helperTopNumAlphaVal(KeyBaseNum1, 2);
    helperBaseDisplayNumAlphaIdx(KeyBaseAlpha, 0);
    helperSecNumAlphaVal(KeyBaseAlpha2, 2);
    helperTopNumAlphaVal(KeyBaseAlpha1, 2);
    setChartColor(true);
    setChartType(true);
    setNumericPrecision(8);
    setNumBins(5);
    setShowMeanAndStd(false);
    setAlphaPrecision(16);
    setWelcome(QString());

    LMSConfig lmsConfig(QStringLiteral("./"));
    // The application-wide LMS file decides the type when it exists, just as lmsTypeFromConfigOr
    // does for a CMS line, so a course file without that line ends up with the same type as one
    // that has it.
    setLMS(lmsConfig.doesFileExist() ? LMSManagement::computeType(lmsConfig.getLmsType()) : 1u);

    setLMSWebAddress(QString());
    setLMSOnlyRegistered(false);
    setLMSRegFlags(3);
    setLMSRegSeconds(30);
    setLMSRegStudentsDrop(false);
    setIgnoreRegSslError(false);
    setSelectedCourseMapForLms(QString());
    setMobivox(false);
    setMobivoxFeedbackCorrect(false);
    setMobivoxFeedbackChart(false);
    setNetworkCheckDuringPolling(false);
    setLongAnswerPolling(false);
}

// Fills the three tables together: the pattern for checking, name to key for loading and key to
// name for saving. A key that is never registered here can still be set in memory, but it is
// neither recognized in a file nor exported.
void TallyvoxSettings::initialize(const int &key, const QString &name, const QRegExp &pattern)
{
    if (!isKey(key))
        return;
    const Key k = Key(key);
    m_patterns.insert(k, pattern);
    m_nameToKey.insert(name, k);
    m_keyToName.insert(k, name);
}

// Each pattern must match the whole text of a line. It describes the file form, not the value: the
// seconds lists hold positions 0 to 2 and the precision a number one below the real one. A setter
// that writes a new text form needs its pattern changed too, or the value is dropped at the next
// load.
void TallyvoxSettings::linking()
{
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
    const Qt::CaseSensitivity ci = Qt::CaseInsensitive;
    auto rx = [](const char *pattern, Qt::CaseSensitivity sensitivity) {
        return QRegExp(QString::fromLatin1(pattern), sensitivity);
    };
    // Escaping guards characters such as "+" and "?" but leaves the hyphens alone, so 0-9 and A-Z
    // still work as ranges. At most eight characters match.
    const QRegExp welcome(QLatin1Char('[') + QRegExp::escape(QStringLiteral("0-9A-Z +=?_-"))
                              + QStringLiteral("]{0,8}"),
                          cs);
    const QRegExp courseMap(QLatin1Char('[') + QRegExp::escape(QStringLiteral("0-9A-Z += ?_-|&:()"))
                                + QStringLiteral("]{0,8}"),
                            cs);

    // Only these calls make a setting known to the files. The poll switches are left out on
    // purpose of the table, which keeps them away from config.csv.
    initialize(KeyTimerMode, SESSION_SETTING_TALLYVOX_TIMER_MODE, rx("Up|Down", cs));
    initialize(KeyTimer, SESSION_SETTING_TALLYVOX_TIMER_TIME, rx("\\d\\d:\\d\\d", cs));
    initialize(KeyInstructorRemote, GENERAL_SETTING_INSTRUCTOR_TALLYVOX_ID, rx("[0-9A-Fa-f]{8,8}", cs));
    initialize(KeyFrequency1, GENERAL_SETTING_FREQUENCY1, rx("[a-dA-D]", cs));
    initialize(KeyFrequency2, GENERAL_SETTING_FREQUENCY2, rx("[a-dA-D]", cs));
    initialize(KeyFrequencyAlert, GENERAL_SETTING_FREQUENCY_ALERT, rx("-?\\d", cs));
    initialize(KeySessionPoints, SESSION_SETTING_TALLYVOX_PERFORMANCE_SESSIONPOINTS, rx("(Max|Sum)", ci));
    initialize(KeyPerformanceMaxPoints, SESSION_SETTING_TALLYVOX_PERFORMANCE_MAXPOINTS, decimalRegExp);
    initialize(KeyParticipationPoints, SESSION_SETTING_TALLYVOX_PARTICIPATION_SCORE, decimalRegExp);
    initialize(KeyPerformanceAnyChoice, SESSION_SETTING_TALLYVOX_PERFORMANCE_ANYCHOICE, decimalRegExp);
    initialize(KeyPerformanceCorrectChoice, SESSION_SETTING_TALLYVOX_PERFORMANCE_CORRECTCHOICE, decimalRegExp);
    initialize(KeyResultsMC, WIDGET_BARCHART_COLOR, rx("(Color|MonoChrome)", ci));
    initialize(KeyParticipationRequirement, SESSION_SETTING_TALLYVOX_PARTICIPATION_REQUIREMENT, rx("\\d", cs));
    initialize(KeyBaseMc, SESSION_SETTING_TALLYVOX_BASEDISPLAY_MC, rx("(num|perc|numandperc)", cs));
    initialize(KeyBaseMultiple, SESSION_SETTING_TALLYVOX_BASEDISPLAY_MC_DETAIL, rx("[0-2]", cs));
    initialize(KeyBaseNum, SESSION_SETTING_TALLYVOX_BASEDISPLAY_NUM, rx("(num|perc)", cs));
    initialize(KeyBaseNum2, SESSION_SETTING_TALLYVOX_BASEDISPLAY_NUM_SEC, rx("[0-2]", cs));
    initialize(KeyBaseNum1, SESSION_SETTING_TALLYVOX_BASEDISPLAY_NUM_TOP, rx("[0-4]", cs));
    initialize(KeyBaseAlpha, SESSION_SETTING_TALLYVOX_BASEDISPLAY_ALPHA, rx("(num|perc)", cs));
    initialize(KeyBaseAlpha2, SESSION_SETTING_TALLYVOX_BASEDISPLAY_ALPHA_SEC, rx("[0-2]", cs));
    initialize(KeyBaseAlpha1, SESSION_SETTING_TALLYVOX_BASEDISPLAY_ALPHA_TOP, rx("[0-4]", cs));
    // Window positions are negative on a screen left of or above the primary one.
    initialize(KeyCommandBarTop, WIDGET_TALLYVOX_TOP, rx("-?\\d+", cs));
    initialize(KeyCommandBarLeft, WIDGET_TALLYVOX_LEFT, rx("-?\\d+", cs));
    initialize(KeyGraphWidth, WIDGET_CHART_WIDTH, rx("\\d+", cs));
    initialize(KeyGraphHeight, WIDGET_CHART_HEIGHT, rx("\\d+", cs));
    initialize(KeyGraphTop, WIDGET_CHART_TOP, rx("-?\\d+", cs));
    initialize(KeyGraphLeft, WIDGET_CHART_LEFT, rx("-?\\d+", cs));
    initialize(KeyWelcomeMessage, GENERAL_SETTING_WELCOME, welcome);
    initialize(KeyResultsNum, WIDGET_BARCHART_TYPE, rx("(distributed|categorized)", ci));
    initialize(KeyNumSig, WIDGET_BARCHART_BARDETAIL, rx("[0-7]", cs));
    initialize(KeyNumBins, WIDGET_BARCHART_HISTODETAIL, rx("([0-7])", cs));
    initialize(KeyShowStandardDeviation, WIDGET_BARCHART_MEAN, rx("(true|false)", cs));
    initialize(KeyAlphaSig, WIDGET_BARCHART_ALPHASIG, rx("\\d+", cs));
    initialize(KeyCMS, LMS_TYPE, rx("(General|ANGEL|CANVAS|D2L|Moodle|SAKAI|BB80|BB73|BB)", cs));
    initialize(KeyWebCode, LMS_WEB, rx(".+", cs));
    initialize(KeyOnlyRegistered, LMS_ONLY_REG, rx("(true|false)", cs));
    initialize(KeyClassRegistrationDetails, LMS_REG, rx("(Name|ID|NameAndID)", cs));
    initialize(KeyClassRegistrationSeconds, LMS_REG_SECONDS, rx("\\d{1,3}", cs));
    initialize(KeyClassRegistrationStudents, LMS_REG_STUDENTS, rx("(Hold|Drop)", cs));
    initialize(KeyMobivox, MOBIVOX, rx("(true|false)", cs));
    initialize(KeyMobivoxFeedbackCorrect, MOBIVOXFEEDBACKCORRECT, rx("(true|false)", cs));
    initialize(KeyMobivoxFeedbackChart, MOBIVOXFEEDBACKCHART, rx("(true|false)", cs));
    initialize(KeyCommandBarSize, WIDGET_COMMANDBARSIZE, rx("(normal|small)", cs));
    initialize(KeyBaseFirmwareVersion, BASEFIRMWAREVERSION, rx("\\d+", cs));
    initialize(KeyLanguage, GENERAL_SETTING_LANGUAGE, rx("(English|Portuguese)", cs));
    initialize(KeyShowLanguageSelection, GENERAL_SETTING_SHOW_LANGUAGE_SELECTION, rx("(true|false)", cs));
    initialize(KeyCheckNetworkInPolling, CHECK_NETWORK_IN_POLLING, rx("(true|false)", cs));
    initialize(KeyIgnoreRegSslError, IGNORE_REG_SSL_ERROR, rx("(true|false)", cs));
    initialize(KeySelectedCourseMapForLMS, SELECTED_COURSE_MAP_FOR_LMS, courseMap);
    initialize(KeyLongAnswerPolling, LONG_ANSWER_POLLING, rx("(true|false)", cs));
}

bool TallyvoxSettings::validate(int key, const QString &text) const
{
    // An int outside the enumeration's values must not be cast to it.
    if (!isKey(key))
        return false;
    const auto it = m_patterns.constFind(Key(key));
    if (it == m_patterns.constEnd())
        return false;
    // The course name comes from an LMS and is taken in any form, so its pattern is never
    // consulted. It must be registered all the same, since a key without a pattern has already
    // been refused above.
    if (key == KeySelectedCourseMapForLMS)
        return true;
    // A full match, not a search: for a pattern of one digit "12" fails, and the empty text passes
    // only where the pattern allows it.
    return it.value().exactMatch(text);
}

QStringList TallyvoxSettings::allKeys() const
{
    return m_nameToKey.keys();
}

// These three keys are stored in m_globalValues and m_globalTexts. This is why clearing the course
// maps on a course change does not touch them and why config.csv never contains them.
bool TallyvoxSettings::isGlobal(Key key)
{
    return key == KeyBaseFirmwareVersion || key == KeyLanguage || key == KeyShowLanguageSelection;
}

QString TallyvoxSettings::textForm(Key key) const
{
    if (isGlobal(key))
        return m_globalTexts.value(key);
    return m_texts.value(key);
}

// Tells a value that was set from one that is missing, which the typed getters cannot do: they
// return 0, false or an empty text in both cases.
bool TallyvoxSettings::hasValue(Key key) const
{
    if (isGlobal(key))
        return m_globalValues.contains(key);
    return m_values.contains(key);
}

// The single place where course values change, so that value and text are replaced together. It
// writes the course maps even for a global key, so the setters of global keys insert into their
// own maps instead.
void TallyvoxSettings::setValue(Key key, const QVariant &value, const QString &text)
{
    m_values.insert(key, value);
    m_texts.insert(key, text);
}

QVariant TallyvoxSettings::value(Key key) const
{
    // A missing key gives an invalid QVariant, which converts to 0, false or an empty string in
    // the typed getters.
    return m_values.value(key);
}

// ---- Course folder and names ----------------------------------------------

QString TallyvoxSettings::getCurrentCoursePath() const
{
    return m_namedValues.value(CURRENT_COURSE_PATH).toString();
}

QString TallyvoxSettings::getCourseName() const
{
    return m_names.value(GENERAL_SETTING_COURSE_NAME);
}

// What remains are the names loadConfig did not recognize in the course file. The map is a copy,
// so changing the result does not alter the settings.
QMap<QString, QString> TallyvoxSettings::extraNames() const
{
    QMap<QString, QString> extra = m_names;
    extra.remove(SESSION_NAME);
    extra.remove(GENERAL_SETTING_COURSE_NAME);
    return extra;
}

void TallyvoxSettings::setGeometry(const QString &name, const QByteArray &geometry)
{
    // The geometries share their map with the current course path. Accepting just these four names
    // keeps a caller from overwriting that path; any other name is ignored silently.
    if (name == WIDGET_TALLYVOX_GEOMETRY || name == WIDGET_SETTINGS_GEOMETRY
        || name == WIDGET_STATUS_GEOMETRY || name == WIDGET_BARCHART_GEOMETRY)
        m_namedValues.insert(name, geometry);
}

QByteArray TallyvoxSettings::getGeometry(const QString &name) const
{
    return m_namedValues.value(name).toByteArray();
}

unsigned int TallyvoxSettings::getScanFrequenciesTimeOut() const
{
    return m_scanFrequenciesTimeOut;
}

// Selects a course and replaces all course settings with those of its folder. The steps depend on
// their order: the names are set first, then the old course's values are dropped, then defaults
// are laid down, and only then is the file read over them. Unsaved changes of the previous course
// are lost, so save before calling.
void TallyvoxSettings::setCurrentCoursePath(QString coursePath)
{
    const QString folder = WorkingFolder::resolve(coursePath);
    if (!QDir(folder).exists()) {
        logError(QtFatalMsg,
                 QStringLiteral("TallyvoxSettings::setCurrentCoursePath(): Ops: it seems that the selected folder %1 doesn't exist!")
                     .arg(coursePath));
        fatalExit(-1);
        // Nothing has been changed up to here, so if fatalExit comes back the previous course
        // stays selected with its settings.
        return;
    }

    m_namedValues.insert(CURRENT_COURSE_PATH, coursePath);
    // The course name is the last part of the path: "./Classes/Biology" gives "Biology". Without a
    // slash lastIndexOf returns -1 and the whole path is the name; a trailing slash would give an
    // empty one, so pass the path without it.
    m_names.insert(GENERAL_SETTING_COURSE_NAME, coursePath.mid(coursePath.lastIndexOf(QLatin1Char('/')) + 1));

    // Every course starts from the defaults, so a key that its file lacks (or
    // holds a bad text for) never inherits, and later saves, the previous
    // course's value. The poll switches (50, 51) are application-wide.
    const bool mcOnly = getMcPollingOnly();
    const bool mobileTab = getMobileTab();
    m_values.clear();
    m_texts.clear();
    setMcPollingOnly(mcOnly);
    setMobileTab(mobileTab);
    // Clearing m_names drops the previous course's unknown lines, which would otherwise be saved
    // into this course's file. The session name is carried over because selecting a course does
    // not start a new class session.
    const QString sessionName = m_names.value(SESSION_NAME);
    const QString courseName = m_names.value(GENERAL_SETTING_COURSE_NAME);
    m_names.clear();
    m_names.insert(SESSION_NAME, sessionName);
    m_names.insert(GENERAL_SETTING_COURSE_NAME, courseName);
    defaultSettingsValues();

    // A course without a settings file is normal and simply keeps the defaults; in that case no
    // settingsUpdatedSignal is sent from here, since loadConfig is what emits it.
    QFile courseFile(folder + QLatin1Char('/') + SESSION_DATA_FOLDER + QLatin1Char('/') + CONFIG_FILE_NAME);
    if (courseFile.exists()) {
        if (!loadConfig(courseFile))
            logError(QtWarningMsg, QStringLiteral("TallyvoxSettings::setCurrentCoursePath(): cannot read %1: %2")
                                       .arg(courseFile.fileName(), courseFile.errorString()));
    }

    // Read again on every course change, which refreshes the base firmware version and the
    // language the working folder holds. The language in use is not changed by this.
    QFile globalFile(WorkingFolder::resolve(QStringLiteral("./Resources/") + GLOBAL_CONFIG_FILE_NAME));
    if (globalFile.exists())
        loadGlobalConfig(globalFile);
    else
        defaultGlobalSettingsValues();
}

bool TallyvoxSettings::saveToDisk()
{
    // Returns false when no course has been selected, as the path is then empty.
    return savePersistence(getCurrentCoursePath());
}

// ---- Course and global settings files -------------------------------------

unsigned int TallyvoxSettings::lmsTypeFromConfigOr(const QString &text) const
{
    // The application-wide LMS configuration, when present, wins over the course.
    LMSConfig lmsConfig(QStringLiteral("./"));
    if (lmsConfig.doesFileExist())
        return LMSManagement::computeType(lmsConfig.getLmsType());
    return LMSManagement::computeType(text);
}

void TallyvoxSettings::applyCourseLine(Key key, const QString &text)
{
    // The text has already passed validate, perhaps only in its lower-case form, so words are
    // compared in lower case while free text such as the web address is passed on as written. An
    // unexpected word falls to the last branch of its case.
    const QString lower = text.toLower();
    switch (key) {
    case KeyTimerMode:
        // Only "Up" acts; a count-down comes from the Timer line that follows.
        if (text == QLatin1String("Up"))
            setTimerTime(0u);
        break;
    case KeyTimer:
        // The text overload converts minutes and seconds: "05:30" becomes 330 and also switches
        // the mode to "Down".
        setTimerTime(text);
        break;
    case KeyInstructorRemote:
        setInstructorRemoteId(text);
        break;
    case KeyFrequency1:
        // at(0) needs a character to be there; the pattern guarantees exactly one letter.
        setFrequency1(text.at(0));
        break;
    case KeyFrequency2:
        setFrequency2(text.at(0));
        break;
    case KeyFrequencyAlert:
        // The file's number is not the choice: 0, 3, 2, 1 and -1 stand for choices 0 to 4, the
        // reverse of the table in setFreqAlert. Digits from 4 up pass the pattern but match no
        // case, so the earlier value stays.
        switch (toIntC(text)) {
        case 0: setFreqAlert(0); break;
        case 3: setFreqAlert(1); break;
        case 2: setFreqAlert(2); break;
        case 1: setFreqAlert(3); break;
        case -1: setFreqAlert(4); break;
        default: break;
        }
        break;
    case KeySessionPoints:
        setSessionPoints(lower == QLatin1String("max"));
        break;
    case KeyPerformanceMaxPoints:
        setMaxPoints(QLocale::c().toFloat(text));
        break;
    case KeyParticipationPoints:
        setParticipationScore(QLocale::c().toFloat(text));
        break;
    case KeyPerformanceAnyChoice:
        setPerformanceParticipation(QLocale::c().toFloat(text));
        break;
    case KeyPerformanceCorrectChoice:
        setPerformanceScore(QLocale::c().toFloat(text));
        break;
    case KeyResultsMC:
        setChartColor(lower == QLatin1String("color"));
        break;
    case KeyParticipationRequirement:
        setParticipationRequirement(toUIntC(text));
        break;
    case KeyBaseMc:
        if (lower == QLatin1String("num"))
            setMcBaseDisplay(0);
        else if (lower == QLatin1String("perc"))
            setMcBaseDisplay(1);
        else
            setMcBaseDisplay(2);
        break;
    case KeyBaseMultiple:
        // The file holds the list position, not the seconds: "1" selects 5 seconds. The Num2 and
        // Alpha2 keys below work alike.
        setMcDetailParse(toUIntC(text));
        break;
    case KeyBaseNum:
    case KeyBaseAlpha:
        helperBaseDisplayNumAlphaVal(key, text);
        break;
    case KeyBaseNum2:
    case KeyBaseAlpha2:
        helperSecNumAlphaIdx(key, toUIntC(text));
        break;
    case KeyBaseNum1:
    case KeyBaseAlpha1:
        // Also a list position, one below the number of responses: "4" means 5 responses.
        helperTopNumAlphaIdx(key, toUIntC(text));
        break;
    case KeyCommandBarTop:
        setToolBarTop(toIntC(text));
        break;
    case KeyCommandBarLeft:
        setToolBarLeft(toIntC(text));
        break;
    case KeyGraphWidth:
        setBarChartWidth(toIntC(text));
        break;
    case KeyGraphHeight:
        setBarChartHeight(toIntC(text));
        break;
    case KeyGraphTop:
        setBarChartTop(toIntC(text));
        break;
    case KeyGraphLeft:
        setBarChartLeft(toIntC(text));
        break;
    case KeyWelcomeMessage:
        setWelcome(text);
        break;
    case KeyResultsNum:
        setChartType(lower == QLatin1String("categorized"));
        break;
    case KeyNumSig:
        // The saved number is one below the figures shown, so the pattern's 0 to 7 become 1 to 8;
        // the default of 8 is stored as "7".
        setNumericPrecision(unsigned(toIntC(text) + 1));
        break;
    case KeyNumBins: {
        const int n = toIntC(text);
        // Positions 0 to 7 stand for 3 to 10 bins, so "2" gives the default 5.
        setNumBins(n >= 0 && n <= 7 ? unsigned(n + 3) : 5u);
        break;
    }
    case KeyShowStandardDeviation:
        setShowMeanAndStd(lower == kTrue);
        break;
    case KeyAlphaSig: {
        const int n = toIntC(text);
        // "0" to "15" mean 1 to 16 characters. The pattern takes longer numbers too, and those
        // fall back to 8.
        setAlphaPrecision(n >= 0 && n <= 15 ? unsigned(n + 1) : 8u);
        break;
    }
    case KeyCMS:
        // The course's own text counts only when there is no application-wide LMS file.
        setLMS(lmsTypeFromConfigOr(text));
        break;
    case KeyWebCode:
        setLMSWebAddress(text);
        break;
    case KeyOnlyRegistered:
        setLMSOnlyRegistered(lower == kTrue);
        break;
    case KeyClassRegistrationDetails:
        if (lower == QLatin1String("name"))
            setLMSRegFlags(1);
        else if (lower == QLatin1String("id"))
            setLMSRegFlags(2);
        else
            setLMSRegFlags(3);
        break;
    case KeyClassRegistrationSeconds:
        setLMSRegSeconds(toIntC(text));
        break;
    case KeyClassRegistrationStudents:
        setLMSRegStudentsDrop(lower != QLatin1String("hold"));
        break;
    case KeyMobivox:
        setMobivox(lower == kTrue);
        break;
    case KeyMobivoxFeedbackCorrect:
        setMobivoxFeedbackCorrect(lower == kTrue);
        break;
    case KeyMobivoxFeedbackChart:
        setMobivoxFeedbackChart(lower == kTrue);
        break;
    case KeyCommandBarSize:
        setToolBarSize(lower != QLatin1String("small"));
        break;
    case KeyBaseFirmwareVersion:
        // Global only: a course file's line is ignored.
        break;
    case KeyLanguage:
    case KeyShowLanguageSelection:
        // Global: older course files carry them, and a course must not
        // change the language chosen for the application.
        break;
    case KeyCheckNetworkInPolling:
        setNetworkCheckDuringPolling(lower == kTrue);
        break;
    case KeyIgnoreRegSslError:
        setIgnoreRegSslError(lower == kTrue);
        break;
    case KeySelectedCourseMapForLMS:
        // Blanks at the ends are dropped here and again in the getter, so a padded name from a
        // file compares equal to the plain one.
        setSelectedCourseMapForLms(text.trimmed());
        break;
    case KeyLongAnswerPolling:
        setLongAnswerPolling(lower == kTrue);
        break;
    // linking gives these two no name, so loadConfig cannot arrive here with them; their values
    // come from poll_config.xml.
    case KeyMcPollingOnly:
    case KeyMobileTab:
        break;
    }
}

namespace {

// Splits a settings line into name and text, or returns false when the line
// does not have the settings-file shape.
bool splitSettingsLine(const QString &line, QString *name, QString *text)
{
    // The name must be one word in quotes and something must follow the comma; quotes around the
    // text are optional. An empty quoted text still matches, because its two quotes count as the
    // something.
    static const QRegExp linePattern(QStringLiteral("\"\\w+\",\"?.+\"?"), Qt::CaseSensitive);
    if (!linePattern.exactMatch(line))
        return false;
    // The name is one word in quotes; the text is what follows its ",". A
    // quoted text is read whole to its closing quote at the line's end, so a
    // "," inside (a web address with a query) stays in it.
    const int separator = line.indexOf(QLatin1Char(','));
    *name = line.left(separator);
    name->remove(QLatin1Char('"'));
    // A quoted text loses just its outer quotes, so "a,b" yields a,b. An unquoted one ends at the
    // next comma: 700,x yields 700. When there is no further comma, indexOf gives -1 and left(-1)
    // returns the whole text.
    QString rest = line.mid(separator + 1);
    if (rest.size() >= 2 && rest.startsWith(QLatin1Char('"')) && rest.endsWith(QLatin1Char('"')))
        rest = rest.mid(1, rest.size() - 2);
    else
        rest = rest.left(rest.indexOf(QLatin1Char(',')));
    // Quotes left inside the text are removed too, so no value read from a file contains one.
    rest.remove(QLatin1Char('"'));
    *text = rest;
    return true;
}

void prepareReader(QTextStream &stream)
{
    // UTF-8 whatever the locale; a byte-order mark still selects its encoding.
    stream.setCodec("UTF-8");
    stream.setAutoDetectUnicode(true);
}

} // namespace

// Applies a course file over the current values, line by line in file order, so a repeated name
// takes its last valid text. A malformed line or a refused text is skipped without stopping the
// load, and that setting keeps what it had. The caller may pass the file open or closed; it is
// closed on return.
bool TallyvoxSettings::loadConfig(QFile &file)
{
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        return false;
    if (tooLarge(file)) {
        file.close();
        return false;
    }

    QTextStream stream(&file);
    prepareReader(stream);
    QString line;
    while (stream.readLineInto(&line)) {
        QString name;
        QString text;
        if (!splitSettingsLine(line, &name, &text))
            continue;
        const auto known = m_nameToKey.constFind(name);
        if (known != m_nameToKey.constEnd()) {
            const Key key = known.value();
            // The second try accepts other capitals for words: "TRUE" fails the pattern but "true"
            // passes. The original text is handed on, so the spelling of free text is not lost.
            if (!validate(key, text) && !validate(key, text.toLower()))
                continue;
            applyCourseLine(key, text);
        } else if (name != GENERAL_SETTING_COURSE_NAME && name != SESSION_NAME) {
            // Unknown names are kept and written back by the next save, so settings this code does
            // not know survive. The course and session names are passed over, because the folder
            // and the clock decide them, not the file.
            m_names.insert(name, text);
        }
    }
    file.close();
    // Sent once after the last line, so listeners see the complete set instead of a half-loaded
    // one.
    emit settingsUpdatedSignal(true);
    return true;
}

// Applies the base firmware version, but only remembers the language and its question for the
// caller to decide on. The three remembered values are cleared before the file is opened, so a
// failed read leaves none from an earlier file.
bool TallyvoxSettings::loadGlobalConfig(QFile &file)
{
    m_earlierVersionLanguage.clear();
    m_earlierVersionShowSelection = false;
    m_workingFolderLanguage.clear();
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        return false;
    if (tooLarge(file)) {
        file.close();
        return false;
    }

    QTextStream stream(&file);
    prepareReader(stream);
    QString line;
    QString language;
    bool showSelection = false;
    bool usersCopy = false;
    while (stream.readLineInto(&line)) {
        QString name;
        QString text;
        if (!splitSettingsLine(line, &name, &text))
            continue;
        if (name == GENERAL_SETTING_LANGUAGE && validate(KeyLanguage, text))
            language = text;
        // The owner line may stand before or after the language line, so both are collected first
        // and judged after the loop.
        if (name == GLOBAL_LANGUAGE_OWNER)
            usersCopy = text == QLatin1String("user");
        if (name == BASEFIRMWAREVERSION) {
            if (validate(KeyBaseFirmwareVersion, text) || validate(KeyBaseFirmwareVersion, text.toLower())) {
                bool ok = false;
                const unsigned int version = QLocale::c().toUInt(text, &ok);
                // The pattern allows any number of digits; one too large for an unsigned int
                // clears ok and leaves the version as it was.
                if (ok)
                    setBaseFirmwareVersion(version);
            }
        } else if (name == GENERAL_SETTING_SHOW_LANGUAGE_SELECTION) {
            if (validate(KeyShowLanguageSelection, text.toLower()))
                showSelection = text.toLower() == kTrue;
        }
    }
    file.close();
    // This one keeps the language whoever wrote it, while the two below stay empty and false when
    // the file says it is a user's copy.
    m_workingFolderLanguage = language;
    m_earlierVersionLanguage = usersCopy ? QString() : language;
    m_earlierVersionShowSelection = !usersCopy && showSelection;
    return true;
}

QString storedLanguage()
{
    QFile file(WorkingFolder::resolve(QStringLiteral("./Resources/") + TallyvoxSettings::GLOBAL_CONFIG_FILE_NAME));
    // A missing file has size 0, passes the size test and then fails to open, which gives the same
    // empty result as a file without a language.
    if (tooLarge(file) || !file.open(QIODevice::ReadOnly))
        return QString();
    QTextStream stream(&file);
    prepareReader(stream);
    QString language;
    bool usersCopy = false;
    QString line;
    while (stream.readLineInto(&line)) {
        QString name;
        QString text;
        if (!splitSettingsLine(line, &name, &text))
            continue;
        // The two names are compared directly because there is no settings object here to validate
        // with. If Language appears more than once, the last valid line counts.
        if (name == TallyvoxSettings::GENERAL_SETTING_LANGUAGE
            && (text == QLatin1String("English") || text == QLatin1String("Portuguese")))
            language = text;
        if (name == TallyvoxSettings::GLOBAL_LANGUAGE_OWNER)
            usersCopy = text == QLatin1String("user");
    }
    return usersCopy ? QString() : language;
}

namespace {

// One setting is one line: a line break inside a text (an LMS course name, a
// web address) would otherwise start a forged line of its own.
QString oneLine(QString text)
{
    // Each break character becomes one space, so a Windows line end leaves two. The text stays a
    // single line that splitSettingsLine can read back.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

QString TallyvoxSettings::exportCSVconfigFile() const
{
    QString out;
    const auto line = [&out](const QString &name, const QString &text) {
        out += QLatin1Char('"') + oneLine(name) + QStringLiteral("\",\"") + oneLine(text) + QStringLiteral("\"\n");
    };
    // A key without a registered name is skipped, which is how the poll switches stay out of
    // config.csv. The texts are used as the setters left them; nothing is converted here.
    for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it) {
        const auto name = m_keyToName.constFind(it.key());
        if (name != m_keyToName.constEnd())
            line(name.value(), it.value());
    }
    // The session and course names are written along with the unknown names. loadConfig ignores
    // those two, so they serve other readers of the file.
    for (auto it = m_names.constBegin(); it != m_names.constEnd(); ++it)
        line(it.key(), it.value());
    return out;
}

QString TallyvoxSettings::exportCSVGlobalConfigFile() const
{
    QString out;
    // Language, its question and the firmware version come from the global maps. Once this file
    // exists with the owner line below, storedLanguage returns an empty text for it, so the copy
    // is not adopted as an earlier version's choice.
    for (auto it = m_globalTexts.constBegin(); it != m_globalTexts.constEnd(); ++it) {
        const auto name = m_keyToName.constFind(it.key());
        if (name != m_keyToName.constEnd())
            out += QLatin1Char('"') + name.value() + QStringLiteral("\",\"") + it.value() + QStringLiteral("\"\n");
    }
    // Earlier versions read the language from here, and pass over this line.
    out += QLatin1Char('"') + GLOBAL_LANGUAGE_OWNER + QStringLiteral("\",\"user\"\n");
    return out;
}

bool TallyvoxSettings::writeTextFile(const QString &path, const QString &text) const
{
    QString error;
    if (!SaveFile::writeText(path, text, &error)) {
        logError(QtWarningMsg, QStringLiteral("TallyvoxSettings: cannot write %1: %2").arg(path, error));
        return false;
    }
    return true;
}

bool TallyvoxSettings::savePersistence(const QString &courseFolder)
{
    // An empty path means no course is selected; going on would build a SessionData path that
    // belongs to no course.
    if (courseFolder.isEmpty())
        return false;
    const QString path = WorkingFolder::resolve(courseFolder) + QLatin1Char('/') + SESSION_DATA_FOLDER
                         + QLatin1Char('/') + CONFIG_FILE_NAME;
    return writeTextFile(path, exportCSVconfigFile());
}

bool TallyvoxSettings::saveGlobalPersistence(const QString &folder)
{
    // The folder is joined directly with "Resources/", so it must be empty or end in a slash, as
    // "./" does.
    const QString path = WorkingFolder::resolve(folder + QStringLiteral("Resources/") + GLOBAL_CONFIG_FILE_NAME);
    // On a failed write the remembered earlier-version values stay, since the old file's contents
    // may still be the only copy of that choice.
    if (!writeTextFile(path, exportCSVGlobalConfigFile()))
        return false;
    // The file now says that it holds a copy.
    m_earlierVersionLanguage.clear();
    m_earlierVersionShowSelection = false;
    m_workingFolderLanguage = getLanguage();
    return true;
}

void TallyvoxSettings::defaultGlobalSettingsValues()
{
    // Leaves the language and its question alone, so selecting a course while the global file is
    // missing does not undo what the user chose.
    setBaseFirmwareVersion(0);
}

// ---- Poll configuration file ----------------------------------------------

bool TallyvoxSettings::defaultMcPollingOnlyValue()
{
    return true;
}

bool TallyvoxSettings::defaultMobileTabValue()
{
    return true;
}

namespace {

QByteArray pollConfigDocument(const QString &mcOnly, const QString &mobileTab)
{
    // The stream writer escapes attribute values, so a text taken from a hand-edited file can be
    // written back without breaking the XML.
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    writer.writeEmptyElement(TallyvoxSettings::POLL_CONFIG_XML_APP_SETTINGS_TG);
    writer.writeAttribute(TallyvoxSettings::MC_POLLING_ONLY, mcOnly);
    writer.writeAttribute(TallyvoxSettings::MOBILE_TAB, mobileTab);
    writer.writeEndDocument();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    return bytes;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!SaveFile::write(path, bytes, &error)) {
        logError(QtWarningMsg, QStringLiteral("TallyvoxSettings::loadPollConfig() cannot write %1: %2")
                                   .arg(path, error));
        return false;
    }
    return true;
}

} // namespace

// Works in two passes over the file: the first repairs typographic quotes in the raw text, the
// second parses the XML. Whatever goes wrong, both switches end up with a value. The result is
// true when the file was complete, or when a needed rewrite succeeded, so false means a failed
// write and not a bad document.
bool TallyvoxSettings::loadPollConfig(QFile &file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    logError(QtDebugMsg, QStringLiteral("TallyvoxSettings::loadPollConfig() configFile=%1").arg(path));
    // An open file may be positioned anywhere; closing it lets each pass open it again from the
    // start.
    if (file.isOpen())
        file.close();

    // Typographic quotes, as a word processor types them, break the XML.
    if (!tooLarge(file) && file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        file.close();
        const int nul = bytes.indexOf('\0');
        // Text ends at the first zero byte, so padding behind the document is not carried into a
        // repaired file.
        if (nul >= 0)
            bytes.truncate(nul);
        QString content = QString::fromUtf8(bytes);
        const QChar rightQuote(0x201D);
        const QChar leftQuote(0x201C);
        if (content.contains(rightQuote) || content.contains(leftQuote)) {
            logError(QtDebugMsg, QStringLiteral("TallyvoxSettings::loadPollConfig() typographic quotes replaced"));
            content.replace(rightQuote, QLatin1Char('"'));
            content.replace(leftQuote, QLatin1Char('"'));
            // The parse below opens the file again instead of using this string, so the repair has
            // to reach the disk before it.
            writeBytes(path, content.toUtf8());
        }
    }

    // Set before anything can fail, so the early return for an unreadable file also leaves valid
    // switches.
    setMcPollingOnly(defaultMcPollingOnlyValue());
    setMobileTab(defaultMobileTabValue());

    if (!file.open(QIODevice::ReadOnly)) {
        logError(QtDebugMsg, QStringLiteral("TallyvoxSettings::loadPollConfig() Can not open %1").arg(file.fileName()));
        // A file that is missing is created with both switches on, matching the defaults just set,
        // so there is something to edit.
        return writeBytes(path, pollConfigDocument(QStringLiteral("TRUE"), QStringLiteral("TRUE")));
    }

    // A document refused by the guard is read as a malformed one: defaults,
    // written back. Only the outcome is logged, never the file itself.
    QDomDocument document;
    QString parseError;
    XmlGuard::Limits limits;
    limits.maxBytes = kMaxSettingsFileBytes;
    const bool parsed = XmlGuard::parse(&file, &document, &parseError, false, limits);
    file.close();
    logError(QtDebugMsg, QStringLiteral("TallyvoxSettings::loadPollConfig() bDocRet=%1%2")
                             .arg(parsed ? 1 : 0)
                             .arg(parsed ? QString() : QStringLiteral(" (") + parseError + QLatin1Char(')')));
    const QDomElement root = document.documentElement();

    bool rewrite = false;
    // The texts keep the file's own spelling. With mcOnly="false" present and mobileTab missing,
    // the rewrite contains "false" and "TRUE": the attribute that was there is preserved and just
    // the missing one gets its default.
    QString texts[2];
    const QString names[2] = {MC_POLLING_ONLY, MOBILE_TAB};
    for (int i = 0; i < 2; ++i) {
        if (!root.isNull() && root.hasAttribute(names[i])) {
            texts[i] = root.attribute(names[i]);
            // Only the word FALSE, in any capitals, switches off. "0", "no" and an empty attribute
            // all count as on.
            const bool on = texts[i].compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
            if (i == 0)
                setMcPollingOnly(on);
            else
                setMobileTab(on);
        } else {
            texts[i] = QStringLiteral("TRUE");
            rewrite = true;
        }
    }
    // A complete file is left untouched on disk, so its formatting and comments survive.
    if (!rewrite)
        return true;
    return writeBytes(path, pollConfigDocument(texts[0], texts[1]));
}

// ---- Typed accessors ------------------------------------------------------

unsigned int TallyvoxSettings::getTimerTime() const
{
    return value(KeyTimer).toUInt();
}

// Zero means counting up; any other number is a count-down in seconds. Mode and time are set
// together so they cannot disagree.
void TallyvoxSettings::setTimerTime(unsigned int seconds)
{
    if (seconds == 0) {
        setValue(KeyTimerMode, QStringLiteral("Up"), QStringLiteral("Up"));
        // The empty text fails the Timer pattern when the file is loaded again, so the TimerMode
        // line alone restores counting up.
        setValue(KeyTimer, 0u, QString());
        return;
    }
    const unsigned int minutes = seconds / 60;
    const unsigned int rest = seconds % 60;
    QString minutesText = unsignedText(minutes);
    // Below 600 seconds the minutes have one digit and need a leading zero: 330 gives "05:30",
    // while 605 gives "10:05".
    if (seconds < 600)
        minutesText.prepend(QLatin1Char('0'));
    QString secondsText = unsignedText(rest);
    if (rest < 10)
        secondsText.prepend(QLatin1Char('0'));
    setValue(KeyTimerMode, QStringLiteral("Down"), QStringLiteral("Down"));
    setValue(KeyTimer, seconds, minutesText + QLatin1Char(':') + secondsText);
}

void TallyvoxSettings::setTimerTime(QString minutesSeconds)
{
    const QStringList parts = minutesSeconds.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    // value() returns an empty text for a missing part, which reads as 0, so "5" means five
    // minutes. A total of zero or less, including unreadable text, becomes counting up instead of
    // wrapping to a huge unsigned number.
    const int minutes = toIntC(parts.value(0));
    const int seconds = toIntC(parts.value(1));
    const int total = minutes * 60 + seconds;
    setTimerTime(total > 0 ? unsigned(total) : 0u);
}

QString TallyvoxSettings::getInstructorRemoteId() const
{
    return value(KeyInstructorRemote).toString().toUpper();
}

void TallyvoxSettings::setInstructorRemoteId(QString id)
{
    const QString upper = id.toUpper();
    // Stored in capitals in both forms, so IDs typed in either case compare equal and are saved
    // alike. The digits and check byte are not tested here.
    setValue(KeyInstructorRemote, upper, upper);
}

// Only 1 and 2 name a frequency; any other number gives a null character.
QChar TallyvoxSettings::getFrequency(unsigned int which) const
{
    if (which == 1)
        return value(KeyFrequency1).toChar().toUpper();
    if (which == 2)
        return value(KeyFrequency2).toChar().toUpper();
    return QChar();
}

namespace {
bool isFrequencyLetter(QChar letter)
{
    // Lower-case letters are accepted as well, since the setters store the capital.
    const ushort c = letter.toUpper().unicode();
    return c >= 'A' && c <= 'D';
}
}

bool TallyvoxSettings::setFrequency1(QChar letter)
{
    // A refused letter leaves the old frequency in place; the result is the caller's only sign of
    // it.
    if (!isFrequencyLetter(letter))
        return false;
    const QChar upper = letter.toUpper();
    setValue(KeyFrequency1, upper, QString(upper));
    return true;
}

bool TallyvoxSettings::setFrequency2(QChar letter)
{
    if (!isFrequencyLetter(letter))
        return false;
    const QChar upper = letter.toUpper();
    setValue(KeyFrequency2, upper, QString(upper));
    return true;
}

void TallyvoxSettings::setFrequencies(QChar first, QChar second)
{
    // The two are judged separately: a bad first letter does not stop the second from being set,
    // and neither result is passed on.
    setFrequency1(first);
    setFrequency2(second);
}

unsigned int TallyvoxSettings::getFreqAlert() const
{
    return value(KeyFrequencyAlert).toUInt();
}

void TallyvoxSettings::setFreqAlert(unsigned int choice)
{
    static const char *const texts[] = {"0", "3", "2", "1", "-1"};
    // No caller passes a choice beyond the list; such a value is ignored
    // rather than stored without a text form.
    if (choice > 4)
        return;
    // The typed value is the choice and the text is the file's number: choice 1 is saved as "3",
    // which applyCourseLine turns back into 1.
    setValue(KeyFrequencyAlert, choice, QString::fromLatin1(texts[choice]));
}

bool TallyvoxSettings::getSessionPoints() const
{
    return value(KeySessionPoints).toBool();
}

void TallyvoxSettings::setSessionPoints(bool capped)
{
    setValue(KeySessionPoints, capped, capped ? QStringLiteral("Max") : QStringLiteral("Sum"));
}

float TallyvoxSettings::getMaxPoints() const
{
    return value(KeyPerformanceMaxPoints).toFloat();
}

void TallyvoxSettings::setMaxPoints(float points)
{
    setValue(KeyPerformanceMaxPoints, points, pointsText(points));
}

float TallyvoxSettings::getParticipationScore() const
{
    return value(KeyParticipationPoints).toFloat();
}

void TallyvoxSettings::setParticipationScore(float points)
{
    setValue(KeyParticipationPoints, points, pointsText(points));
}

float TallyvoxSettings::getPerformanceParticipation() const
{
    return value(KeyPerformanceAnyChoice).toFloat();
}

void TallyvoxSettings::setPerformanceParticipation(float points)
{
    setValue(KeyPerformanceAnyChoice, points, pointsText(points));
}

float TallyvoxSettings::getPerformanceScore() const
{
    return value(KeyPerformanceCorrectChoice).toFloat();
}

void TallyvoxSettings::setPerformanceScore(float points)
{
    setValue(KeyPerformanceCorrectChoice, points, pointsText(points));
}

bool TallyvoxSettings::getChartColor() const
{
    return value(KeyResultsMC).toBool();
}

void TallyvoxSettings::setChartColor(bool colour)
{
    setValue(KeyResultsMC, colour, colour ? QStringLiteral("Color") : QStringLiteral("MonoChrome"));
}

unsigned int TallyvoxSettings::getParticipationRequirement() const
{
    return value(KeyParticipationRequirement).toUInt();
}

void TallyvoxSettings::setParticipationRequirement(unsigned int code)
{
    setValue(KeyParticipationRequirement, code, unsignedText(code));
}

unsigned int TallyvoxSettings::getParticipationRequirementSett() const
{
    // Translates the stored code to its position in the settings page's list: code 3 is shown
    // first, code 0 second. A code above 4, which the one-digit pattern lets through, is shown as
    // position 0. This table and the one below must remain each other's inverse.
    static const unsigned int positionOfCode[] = {1, 2, 3, 0, 4};
    const unsigned int code = getParticipationRequirement();
    return code <= 4 ? positionOfCode[code] : 0u;
}

void TallyvoxSettings::setParticipationRequirementFromSett(unsigned int position)
{
    static const unsigned int codeOfPosition[] = {3, 0, 1, 2, 4};
    // Position 0 gives code 3 and position 1 gives code 0. A position beyond the list becomes code
    // 3, the first entry.
    setParticipationRequirement(position <= 4 ? codeOfPosition[position] : 3u);
}

unsigned int TallyvoxSettings::getMcBaseDisplay() const
{
    return value(KeyBaseMc).toUInt();
}

void TallyvoxSettings::setMcBaseDisplay(unsigned int mode)
{
    // Every mode above 1 is stored as 2, so the value always has a matching word in the file.
    if (mode == 0)
        setValue(KeyBaseMc, 0u, QStringLiteral("num"));
    else if (mode == 1)
        setValue(KeyBaseMc, 1u, QStringLiteral("perc"));
    else
        setValue(KeyBaseMc, 2u, QStringLiteral("numandperc"));
}

unsigned int TallyvoxSettings::getMcDetail() const
{
    return value(KeyBaseMultiple).toUInt();
}

// The multiple-choice alternation period takes the same 2, 5 or 10 seconds,
// stored as the list position, as the numeric and alphanumeric ones.
void TallyvoxSettings::setMcDetail(unsigned int seconds)
{
    helperSecNumAlphaVal(KeyBaseMultiple, seconds);
}

void TallyvoxSettings::setMcDetailParse(unsigned int const &position)
{
    helperSecNumAlphaIdx(KeyBaseMultiple, position);
}

void TallyvoxSettings::helperBaseDisplayNumAlphaIdx(Key key, unsigned int position)
{
    // Only position 1 means percentages; every other position falls back to numbers, so the value
    // is 0 or 1.
    if (position == 1)
        setValue(key, 1u, QStringLiteral("perc"));
    else
        setValue(key, 0u, QStringLiteral("num"));
}

void TallyvoxSettings::helperBaseDisplayNumAlphaVal(Key key, const QString &text)
{
    helperBaseDisplayNumAlphaIdx(key, text.toLower() == QLatin1String("perc") ? 1u : 0u);
}

void TallyvoxSettings::helperSecNumAlphaIdx(Key key, unsigned int position)
{
    static const unsigned int seconds[] = {2, 5, 10};
    if (position > 2)
        position = 0;
    // The value is the seconds and the text the position: position 1 stores 5 and "1". This
    // difference is what lets one entry serve both the Sec and the SecIdx getters.
    setValue(key, seconds[position], unsignedText(position));
}

void TallyvoxSettings::helperSecNumAlphaVal(Key key, unsigned int seconds)
{
    // Only the listed periods exist, so 3 or 7 seconds become 2, the entry at position 0.
    if (seconds == 10)
        helperSecNumAlphaIdx(key, 2);
    else if (seconds == 5)
        helperSecNumAlphaIdx(key, 1);
    else
        helperSecNumAlphaIdx(key, 0);
}

void TallyvoxSettings::helperTopNumAlphaIdx(Key key, unsigned int position)
{
    // A position beyond the list falls back to the default of 2 responses.
    if (position > 4)
        position = 1;
    // The value is the number of responses, one more than the position: position 3 stores 4 and
    // the text "3".
    setValue(key, position + 1, unsignedText(position));
}

void TallyvoxSettings::helperTopNumAlphaVal(Key key, unsigned int count)
{
    // Counts 1 to 5 map to positions 0 to 4. Testing for at least 1 before subtracting keeps 0
    // from wrapping around; it falls back to position 1, which is 2 responses.
    helperTopNumAlphaIdx(key, count >= 1 && count <= 5 ? count - 1 : 1u);
}

bool TallyvoxSettings::getNumBaseDisplay() const
{
    return value(KeyBaseNum).toUInt() == 1;
}

unsigned int TallyvoxSettings::getNumSec() const
{
    return value(KeyBaseNum2).toUInt();
}

unsigned int TallyvoxSettings::getNumSecIdx() const
{
    // Reads the text form because it is the list position, whereas the value is in seconds: for 10
    // seconds the text is "2" and this returns 2. The other three Idx getters use the same
    // arrangement.
    return m_texts.value(KeyBaseNum2).toUInt(nullptr, 10);
}

unsigned int TallyvoxSettings::getNumTop() const
{
    return value(KeyBaseNum1).toUInt();
}

unsigned int TallyvoxSettings::getNumTopIdx() const
{
    return m_texts.value(KeyBaseNum1).toUInt(nullptr, 10);
}

bool TallyvoxSettings::getAlphaBaseDisplay() const
{
    return value(KeyBaseAlpha).toUInt() == 1;
}

unsigned int TallyvoxSettings::getAlphaSec() const
{
    return value(KeyBaseAlpha2).toUInt();
}

unsigned int TallyvoxSettings::getAlphaSecIdx() const
{
    return m_texts.value(KeyBaseAlpha2).toUInt(nullptr, 10);
}

unsigned int TallyvoxSettings::getAlphaTop() const
{
    return value(KeyBaseAlpha1).toUInt();
}

unsigned int TallyvoxSettings::getAlphaTopIdx() const
{
    return m_texts.value(KeyBaseAlpha1).toUInt(nullptr, 10);
}

void TallyvoxSettings::setNumBaseDisplayIdx(unsigned int position)
{
    helperBaseDisplayNumAlphaIdx(KeyBaseNum, position);
}

void TallyvoxSettings::setNumSecIdx(unsigned int position)
{
    helperSecNumAlphaIdx(KeyBaseNum2, position);
}

void TallyvoxSettings::setNumTopIdx(unsigned int position)
{
    helperTopNumAlphaIdx(KeyBaseNum1, position);
}

void TallyvoxSettings::setAlphaBaseDisplayIdx(unsigned int position)
{
    helperBaseDisplayNumAlphaIdx(KeyBaseAlpha, position);
}

void TallyvoxSettings::setAlphaSecIdx(unsigned int position)
{
    helperSecNumAlphaIdx(KeyBaseAlpha2, position);
}

void TallyvoxSettings::setAlphaTopIdx(unsigned int position)
{
    helperTopNumAlphaIdx(KeyBaseAlpha1, position);
}

int TallyvoxSettings::getToolBarTop() const
{
    return value(KeyCommandBarTop).toInt();
}

void TallyvoxSettings::setToolBarTop(int top)
{
    // Negative positions are written with their minus sign, which the pattern for window positions
    // accepts.
    setValue(KeyCommandBarTop, top, decimalText(top));
}

int TallyvoxSettings::getToolBarLeft() const
{
    return value(KeyCommandBarLeft).toInt();
}

void TallyvoxSettings::setToolBarLeft(int left)
{
    setValue(KeyCommandBarLeft, left, decimalText(left));
}

bool TallyvoxSettings::getToolBarSize() const
{
    return value(KeyCommandBarSize).toBool();
}

void TallyvoxSettings::setToolBarSize(bool normal)
{
    setValue(KeyCommandBarSize, normal, normal ? QStringLiteral("normal") : QStringLiteral("small"));
}

int TallyvoxSettings::getBarChartWidth() const
{
    return value(KeyGraphWidth).toInt();
}

void TallyvoxSettings::setBarChartWidth(int width)
{
    setValue(KeyGraphWidth, width, decimalText(width));
}

int TallyvoxSettings::getBarChartHeight() const
{
    return value(KeyGraphHeight).toInt();
}

void TallyvoxSettings::setBarChartHeight(int height)
{
    setValue(KeyGraphHeight, height, decimalText(height));
}

int TallyvoxSettings::getBarChartTop() const
{
    return value(KeyGraphTop).toInt();
}

void TallyvoxSettings::setBarChartTop(int top)
{
    setValue(KeyGraphTop, top, decimalText(top));
}

int TallyvoxSettings::getBarChartLeft() const
{
    return value(KeyGraphLeft).toInt();
}

void TallyvoxSettings::setBarChartLeft(int left)
{
    setValue(KeyGraphLeft, left, decimalText(left));
}

QString TallyvoxSettings::getWelcome() const
{
    return value(KeyWelcomeMessage).toString();
}

void TallyvoxSettings::setWelcome(QString text)
{
    setValue(KeyWelcomeMessage, text, text);
}

bool TallyvoxSettings::getChartType() const
{
    return value(KeyResultsNum).toBool();
}

void TallyvoxSettings::setChartType(bool categorized)
{
    setValue(KeyResultsNum, categorized, categorized ? QStringLiteral("categorized") : QStringLiteral("distributed"));
}

unsigned int TallyvoxSettings::getNumericPrecision() const
{
    return value(KeyNumSig).toUInt();
}

void TallyvoxSettings::setNumericPrecision(unsigned int figures)
{
    // The text is one below the figures to match the file's positions. The subtraction is
    // unsigned, so figures must be at least 1; up to 8 the text also passes the pattern on
    // loading.
    setValue(KeyNumSig, figures, unsignedText(figures - 1u));
}

unsigned int TallyvoxSettings::getNumBins() const
{
    return value(KeyNumBins).toUInt();
}

void TallyvoxSettings::setNumBins(unsigned int bins)
{
    // Bins must be 3 to 10 for the text to be one of the file's positions 0 to 7: 5 bins are saved
    // as "2".
    setValue(KeyNumBins, bins, unsignedText(bins - 3u));
}

unsigned int TallyvoxSettings::getAlphaPrecision() const
{
    return value(KeyAlphaSig).toUInt();
}

void TallyvoxSettings::setAlphaPrecision(unsigned int characters)
{
    // 16 characters are saved as "15", the highest number applyCourseLine converts back; the
    // argument must be at least 1.
    setValue(KeyAlphaSig, characters, unsignedText(characters - 1u));
}

bool TallyvoxSettings::getShowMeanAndStd() const
{
    return value(KeyShowStandardDeviation).toBool();
}

void TallyvoxSettings::setShowMeanAndStd(bool show)
{
    setValue(KeyShowStandardDeviation, show, flagText(show));
}

unsigned int TallyvoxSettings::getLMSType() const
{
    return value(KeyCMS).toUInt();
}

void TallyvoxSettings::setLMS(unsigned int code)
{
    // The numeric code is what the program compares, while the file gets the LMS name, which
    // computeType turns back into a code on loading.
    setValue(KeyCMS, code, LMSManagement::convertToQString(code));
}

QString TallyvoxSettings::getLMSWebAddress() const
{
    return value(KeyWebCode).toString();
}

void TallyvoxSettings::setLMSWebAddress(QString address)
{
    setValue(KeyWebCode, address, address);
}

bool TallyvoxSettings::getLMSOnlyRegistered() const
{
    return value(KeyOnlyRegistered).toBool();
}

void TallyvoxSettings::setLMSOnlyRegistered(bool onlyRegistered)
{
    setValue(KeyOnlyRegistered, onlyRegistered, flagText(onlyRegistered));
}

int TallyvoxSettings::getLMSRegStudentsDetails() const
{
    return value(KeyClassRegistrationDetails).toInt();
}

void TallyvoxSettings::setLMSRegFlags(int details)
{
    // Every number other than 1 or 2 is stored as 3, both name and ID, so the getter returns 1, 2
    // or 3.
    if (details == 1)
        setValue(KeyClassRegistrationDetails, 1, QStringLiteral("Name"));
    else if (details == 2)
        setValue(KeyClassRegistrationDetails, 2, QStringLiteral("ID"));
    else
        setValue(KeyClassRegistrationDetails, 3, QStringLiteral("NameAndID"));
}

int TallyvoxSettings::getLMSRegSeconds() const
{
    return value(KeyClassRegistrationSeconds).toInt();
}

void TallyvoxSettings::setLMSRegSeconds(int seconds)
{
    // The pattern for this text allows one to three digits, so a value outside 0 to 999 would be
    // refused at the next load.
    setValue(KeyClassRegistrationSeconds, seconds, decimalText(seconds));
}

bool TallyvoxSettings::getLMSRegStudentsDrop() const
{
    return value(KeyClassRegistrationStudents).toBool();
}

void TallyvoxSettings::setLMSRegStudentsDrop(bool drop)
{
    setValue(KeyClassRegistrationStudents, drop, drop ? QStringLiteral("Drop") : QStringLiteral("Hold"));
}

bool TallyvoxSettings::getMobivox() const
{
    return value(KeyMobivox).toBool();
}

void TallyvoxSettings::setMobivox(const bool &on)
{
    setValue(KeyMobivox, on, flagText(on));
}

bool TallyvoxSettings::getMobivoxFeedbackCorrect() const
{
    return value(KeyMobivoxFeedbackCorrect).toBool();
}

void TallyvoxSettings::setMobivoxFeedbackCorrect(const bool &on)
{
    setValue(KeyMobivoxFeedbackCorrect, on, flagText(on));
}

bool TallyvoxSettings::getMobivoxFeedbackChart() const
{
    return value(KeyMobivoxFeedbackChart).toBool();
}

void TallyvoxSettings::setMobivoxFeedbackChart(const bool &on)
{
    setValue(KeyMobivoxFeedbackChart, on, flagText(on));
}

unsigned int TallyvoxSettings::getBaseFirmwareVersion() const
{
    return m_globalValues.value(KeyBaseFirmwareVersion).toUInt();
}

void TallyvoxSettings::setBaseFirmwareVersion(unsigned int version)
{
    // Inserted into the global maps directly, since setValue would put it among the course values,
    // where the next course change clears it and saveGlobalPersistence does not look.
    m_globalValues.insert(KeyBaseFirmwareVersion, version);
    m_globalTexts.insert(KeyBaseFirmwareVersion, unsignedText(version));
}

QString TallyvoxSettings::getLanguage() const
{
    return m_globalValues.value(KeyLanguage).toString();
}

void TallyvoxSettings::setLanguage(QString language)
{
    // Takes the language unchecked and does not apply or save it: the translators and the files
    // are handled by the callers. An empty text means none has been chosen yet.
    m_globalValues.insert(KeyLanguage, language);
    m_globalTexts.insert(KeyLanguage, language);
}

bool TallyvoxSettings::getShowLanguageSelection() const
{
    return m_globalValues.value(KeyShowLanguageSelection).toBool();
}

void TallyvoxSettings::setShowLanguageSelection(bool show)
{
    m_globalValues.insert(KeyShowLanguageSelection, show);
    m_globalTexts.insert(KeyShowLanguageSelection, flagText(show));
}

bool TallyvoxSettings::getNetworkCheckDuringPolling() const
{
    return value(KeyCheckNetworkInPolling).toBool();
}

void TallyvoxSettings::setNetworkCheckDuringPolling(const bool &on)
{
    setValue(KeyCheckNetworkInPolling, on, flagText(on));
}

bool TallyvoxSettings::getIgnoreRegSslError() const
{
    return value(KeyIgnoreRegSslError).toBool();
}

void TallyvoxSettings::setIgnoreRegSslError(bool ignore)
{
    setValue(KeyIgnoreRegSslError, ignore, flagText(ignore));
}

QString TallyvoxSettings::getSelectedCourseMapForLms() const
{
    // Trimmed on reading too, because the setter stores the name exactly as given.
    return value(KeySelectedCourseMapForLMS).toString().trimmed();
}

void TallyvoxSettings::setSelectedCourseMapForLms(QString course)
{
    setValue(KeySelectedCourseMapForLMS, course, course);
}

bool TallyvoxSettings::getLongAnswerPolling() const
{
    return value(KeyLongAnswerPolling).toBool();
}

void TallyvoxSettings::setLongAnswerPolling(const bool &on)
{
    setValue(KeyLongAnswerPolling, on, flagText(on));
}

bool TallyvoxSettings::getMcPollingOnly() const
{
    return value(KeyMcPollingOnly).toBool();
}

// Changes memory only; poll_config.xml is not rewritten by it. setCurrentCoursePath saves this
// value and the mobile tab's before clearing the course maps and sets both again afterwards.
void TallyvoxSettings::setMcPollingOnly(const bool &on)
{
    setValue(KeyMcPollingOnly, on, flagText(on));
}

bool TallyvoxSettings::getMobileTab() const
{
    return value(KeyMobileTab).toBool();
}

void TallyvoxSettings::setMobileTab(const bool &on)
{
    setValue(KeyMobileTab, on, flagText(on));
}

// ---- Signal emitters ------------------------------------------------------

void TallyvoxSettings::settingsUpdated(bool bUpdateWebEnabled)
{
    // Lets a caller that changed several settings announce them once, since the setters emit
    // nothing themselves. The flag is passed on to the listeners unchanged.
    emit settingsUpdatedSignal(bUpdateWebEnabled);
}

void TallyvoxSettings::emitSignalToMoveToolBar()
{
    emit resetLocationSignal();
}

void TallyvoxSettings::emitCourseNameEditedSignal(QString name)
{
    // Only announces the edited name; the course name and path held here stay as they are until
    // setCurrentCoursePath is called.
    emit onCourseNameEditedSignal(name);
}
