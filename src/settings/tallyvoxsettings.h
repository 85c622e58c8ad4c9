#pragma once

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QRegExp>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QFile;

// The application's one settings store: every course setting and the global
// settings, each under a Key with a typed value and a text form, plus the
// current course folder, the course name and the class session's name.
//
// Main thread only: no lock, and its signals are delivered on the main thread.
// Setters change memory only and emit nothing; a change reaches "config.csv"
// through savePersistence/saveToDisk and other components through
// settingsUpdatedSignal or their next getter call.
class TallyvoxSettings : public QObject
{
    Q_OBJECT
public:
    // Setting identifiers. The numbers are part of the store's contract (the
    // course file is written in ascending key order); the names only mirror the
    // file names of the keys.
    enum Key {
        KeyTimerMode = 0,
        KeyTimer = 1,
        KeyInstructorRemote = 2,
        KeyFrequency1 = 3,
        KeyFrequency2 = 4,
        KeyFrequencyAlert = 5,
        KeySessionPoints = 6,
        KeyPerformanceMaxPoints = 7,
        KeyParticipationPoints = 8,
        KeyPerformanceAnyChoice = 9,
        KeyPerformanceCorrectChoice = 10,
        KeyResultsMC = 11,
        KeyParticipationRequirement = 12,
        KeyBaseMc = 13,
        KeyBaseMultiple = 14,
        KeyBaseNum = 15,
        KeyBaseNum2 = 16,
        KeyBaseNum1 = 17,
        KeyBaseAlpha = 18,
        KeyBaseAlpha2 = 19,
        KeyBaseAlpha1 = 20,
        KeyCommandBarTop = 21,
        KeyCommandBarLeft = 22,
        KeyGraphWidth = 23,
        KeyGraphHeight = 24,
        KeyGraphTop = 25,
        KeyGraphLeft = 26,
        KeyWelcomeMessage = 27,
        KeyResultsNum = 28,
        KeyNumSig = 29,
        KeyNumBins = 30,
        KeyShowStandardDeviation = 31,
        KeyAlphaSig = 32,
        KeyCMS = 33,
        KeyWebCode = 34,
        KeyOnlyRegistered = 35,
        KeyClassRegistrationDetails = 36,
        KeyClassRegistrationSeconds = 37,
        KeyClassRegistrationStudents = 38,
        KeyMobivox = 39,
        KeyMobivoxFeedbackCorrect = 40,
        KeyMobivoxFeedbackChart = 41,
        KeyCommandBarSize = 42,
        KeyBaseFirmwareVersion = 43,
        KeyLanguage = 44,
        KeyShowLanguageSelection = 45,
        KeyCheckNetworkInPolling = 46,
        KeyIgnoreRegSslError = 47,
        KeySelectedCourseMapForLMS = 48,
        KeyLongAnswerPolling = 49,
        KeyMcPollingOnly = 50,
        KeyMobileTab = 51
    };
    Q_ENUM(Key)

    // File names of the keys (the first field of a settings-file line).
    static const QString SESSION_SETTING_TALLYVOX_TIMER_MODE;                 // 0 "TimerMode"
    static const QString SESSION_SETTING_TALLYVOX_TIMER_TIME;                 // 1 "Timer"
    static const QString GENERAL_SETTING_INSTRUCTOR_TALLYVOX_ID;              // 2 "InstructorRemote"
    static const QString GENERAL_SETTING_FREQUENCY1;                          // 3 "Frequency1"
    static const QString GENERAL_SETTING_FREQUENCY2;                          // 4 "Frequency2"
    static const QString GENERAL_SETTING_FREQUENCY_ALERT;                     // 5 "FrequencyAlert"
    static const QString SESSION_SETTING_TALLYVOX_PERFORMANCE_SESSIONPOINTS;  // 6 "SessionPoints"
    static const QString SESSION_SETTING_TALLYVOX_PERFORMANCE_MAXPOINTS;      // 7 "PerformanceMaxPoints"
    static const QString SESSION_SETTING_TALLYVOX_PARTICIPATION_SCORE;        // 8 "ParticipationPoints"
    static const QString SESSION_SETTING_TALLYVOX_PERFORMANCE_ANYCHOICE;      // 9 "PerformanceAnyChoice"
    static const QString SESSION_SETTING_TALLYVOX_PERFORMANCE_CORRECTCHOICE;  // 10 "PerformanceCorrectChoice"
    static const QString WIDGET_BARCHART_COLOR;                               // 11 "ResultsMC"
    static const QString SESSION_SETTING_TALLYVOX_PARTICIPATION_REQUIREMENT;  // 12 "ParticipationRequirement"
    static const QString SESSION_SETTING_TALLYVOX_BASEDISPLAY_MC;             // 13 "basemc"
    static const QString SESSION_SETTING_TALLYVOX_BASEDISPLAY_MC_DETAIL;      // 14 "BaseMultiple"
    static const QString SESSION_SETTING_TALLYVOX_BASEDISPLAY_NUM;            // 15 "basenum"
    static const QString SESSION_SETTING_TALLYVOX_BASEDISPLAY_NUM_SEC;        // 16 "BaseNum2"
    static const QString SESSION_SETTING_TALLYVOX_BASEDISPLAY_NUM_TOP;        // 17 "BaseNum1"
    static const QString SESSION_SETTING_TALLYVOX_BASEDISPLAY_ALPHA;          // 18 "basealpha"
    static const QString SESSION_SETTING_TALLYVOX_BASEDISPLAY_ALPHA_SEC;      // 19 "BaseAlpha2"
    static const QString SESSION_SETTING_TALLYVOX_BASEDISPLAY_ALPHA_TOP;      // 20 "BaseAlpha1"
    static const QString WIDGET_TALLYVOX_TOP;                                 // 21 "CommandBarTop"
    static const QString WIDGET_TALLYVOX_LEFT;                                // 22 "CommandBarLeft"
    static const QString WIDGET_CHART_WIDTH;                                  // 23 "GraphWidth"
    static const QString WIDGET_CHART_HEIGHT;                                 // 24 "GraphHeight"
    static const QString WIDGET_CHART_TOP;                                    // 25 "GraphTop"
    static const QString WIDGET_CHART_LEFT;                                   // 26 "GraphLeft"
    static const QString GENERAL_SETTING_WELCOME;                             // 27 "WelcomeMessage"
    static const QString WIDGET_BARCHART_TYPE;                                // 28 "ResultsNum"
    static const QString WIDGET_BARCHART_BARDETAIL;                           // 29 "NumSig"
    static const QString WIDGET_BARCHART_HISTODETAIL;                         // 30 "NumBins"
    static const QString WIDGET_BARCHART_MEAN;                                // 31 "ShowStandardDeviation"
    static const QString WIDGET_BARCHART_ALPHASIG;                            // 32 "AlphaSig"
    static const QString LMS_TYPE;                                            // 33 "CMS"
    static const QString LMS_WEB;                                             // 34 "WebCode"
    static const QString LMS_ONLY_REG;                                        // 35 "OnlyRegistered"
    static const QString LMS_REG;                                             // 36 "CLASSREGISTRATIONDetails"
    static const QString LMS_REG_SECONDS;                                     // 37 "CLASSREGISTRATIONSeconds"
    static const QString LMS_REG_STUDENTS;                                    // 38 "CLASSREGISTRATIONStudents"
    static const QString MOBIVOX;                                             // 39 "Mobivox"
    static const QString MOBIVOXFEEDBACKCORRECT;                              // 40 "MobivoxFeedbackCorrect"
    static const QString MOBIVOXFEEDBACKCHART;                                // 41 "MobivoxFeedbackChart"
    static const QString WIDGET_COMMANDBARSIZE;                               // 42 "CommandBarSize"
    static const QString BASEFIRMWAREVERSION;                                 // 43 "BaseFirmwareVersion"
    static const QString GENERAL_SETTING_LANGUAGE;                            // 44 "Language"
    static const QString GENERAL_SETTING_SHOW_LANGUAGE_SELECTION;             // 45 "ShowLanguageSelection"
    // The global file's line that says its language is a copy of a user's
    // choice ("LanguageOwner", "user"), which this version writes: the
    // choice lives in the user's store, and a copy is never another user's.
    static const QString GLOBAL_LANGUAGE_OWNER;
    static const QString CHECK_NETWORK_IN_POLLING;                            // 46 "CheckNetworkInPolling"
    static const QString IGNORE_REG_SSL_ERROR;                                // 47 "IgnoreRegSslError"
    static const QString SELECTED_COURSE_MAP_FOR_LMS;                         // 48 "SelectedCourseMapForLMS"
    static const QString LONG_ANSWER_POLLING;                                 // 49 "LongAnswerPolling"

    static const QString SESSION_NAME;                    // "SESSIONNAME"
    static const QString GENERAL_SETTING_COURSE_NAME;     // "COURSENAME"
    static const QString CURRENT_COURSE_PATH;             // "tallyvox/session/current_course_path"
    static const QString WIDGET_TALLYVOX_GEOMETRY;        // "widget/tallyvox/geometry"
    static const QString WIDGET_SETTINGS_GEOMETRY;        // "widget/settings/geometry"
    static const QString WIDGET_STATUS_GEOMETRY;          // "widget/status/geometry"
    static const QString WIDGET_BARCHART_GEOMETRY;        // "widget/barchart/geometry"
    static const QString POLL_CONFIG_XML_APP_SETTINGS_TG; // "AppSettings"
    static const QString MC_POLLING_ONLY;                 // "mcOnly"
    static const QString MOBILE_TAB;                      // "mobileTab"
    static const QRegExp decimalRegExp;                   // check pattern of keys 7 to 10

    static const QString CONFIG_FILE_NAME;        // "config.csv"
    static const QString GLOBAL_CONFIG_FILE_NAME; // "global_config.csv"
    static const QString POLL_CONFIG_FILE_NAME;   // "poll_config.xml"
    static const QString SESSION_DATA_FOLDER;     // "SessionData"

    // Sets the defaults, registers the keys and reads (or repairs, or creates)
    // "./Resources/poll_config.xml" of the working folder. Emits nothing and
    // selects no course.
    explicit TallyvoxSettings(QObject *parent = nullptr);
    ~TallyvoxSettings() override;

    // ---- Class-session name --------------------------------------------

    // "L" + local time as yyMMddhhmm, e.g. L2612100705. Uses the store's clock.
    QString computeSessionName() const;
    static QString computeSessionName(const QDateTime &when);

    // Call when a NEW class session opens (not when one is resumed): makes the
    // session's name from the current minute and, when a record of that name
    // already exists in the course's SessionData folder, moves on minute by
    // minute to the first free name, so two sessions never share a record
    // file. Returns the name, also readable through getSessionName().
    QString startNewSessionName();
    // Renews the name as startNewSessionName does; kept for the end of a
    // class session.
    void reInit();
    // Replaces the name (the resume of an interrupted session uses it).
    void setSessionName(const QString &name);
    QString getSessionName() const;

    // Tests replace the clock; an empty function restores the system clock.
    void setClock(std::function<QDateTime()> clock);

    // ---- Key table and checks ------------------------------------------

    void defaultSettingsValues();
    void linking();
    void initialize(const int &key, const QString &name, const QRegExp &pattern);
    // True when the text passes the key's check pattern (whole-text match);
    // key 48 passes every text; keys without a pattern (50, 51) fail every text.
    bool validate(int key, const QString &text) const;
    // File names of all registered keys, in QString order.
    QStringList allKeys() const;
    // The text form of a key as it goes into the settings file (empty when unset).
    QString textForm(Key key) const;
    bool hasValue(Key key) const;
    // Keys of "global_config.csv" rather than the course file: the base's
    // firmware version (43) and the interface language (44, 45), which is
    // chosen before any course and read at construction.
    static bool isGlobal(Key key);

    // ---- Course folder and names ---------------------------------------

    QString getCurrentCoursePath() const;
    QString getCourseName() const;
    // Unknown names read from the course file (other than COURSENAME and
    // SESSIONNAME), kept and written back into this course's file.
    QMap<QString, QString> extraNames() const;

    void setGeometry(const QString &name, const QByteArray &geometry);
    QByteArray getGeometry(const QString &name) const;

    unsigned int getScanFrequenciesTimeOut() const;

    // ---- Course and global settings files ------------------------------

    // Reads a course file on top of the current values and emits
    // settingsUpdatedSignal(true); false (nothing changed, nothing emitted)
    // when the file does not open.
    bool loadConfig(QFile &file);
    // Reads the base's firmware version (43) from the global file, and notes
    // its language lines (44, 45) without taking them; false when it does
    // not open.
    bool loadGlobalConfig(QFile &file);
    QString exportCSVconfigFile() const;
    // Writes <courseFolder>/SessionData/config.csv atomically. False (old
    // file untouched, failure logged) when the folder is empty or the write
    // fails.
    bool savePersistence(const QString &courseFolder);
    QString exportCSVGlobalConfigFile() const;
    // Writes <folder>Resources/global_config.csv atomically ("./" is resolved
    // against the working folder). False when the write fails.
    bool saveGlobalPersistence(const QString &folder);
    void defaultGlobalSettingsValues();

    // ---- Poll configuration file ---------------------------------------

    bool loadPollConfig(QFile &file);
    static bool defaultMcPollingOnlyValue();
    static bool defaultMobileTabValue();

    // ---- Typed accessors -----------------------------------------------

    // 0, 1: 0 seconds counts up; otherwise the count-down length.
    unsigned int getTimerTime() const;
    void setTimerTime(unsigned int seconds);
    void setTimerTime(QString minutesSeconds); // "MM:SS"

    // 2
    QString getInstructorRemoteId() const; // upper case
    void setInstructorRemoteId(QString id);

    // 3, 4: getFrequency(1) / getFrequency(2), upper case; other argument: null.
    QChar getFrequency(unsigned int which) const;
    bool setFrequency1(QChar letter); // false (unchanged) outside A-D / a-d
    bool setFrequency2(QChar letter);
    void setFrequencies(QChar first, QChar second);

    // 5: reminder choice 0 until closed, 1 30 s, 2 15 s, 3 5 s, 4 never.
    unsigned int getFreqAlert() const;
    void setFreqAlert(unsigned int choice);

    // 6
    bool getSessionPoints() const;
    void setSessionPoints(bool capped);
    // 7-10
    float getMaxPoints() const;
    void setMaxPoints(float points);
    float getParticipationScore() const;
    void setParticipationScore(float points);
    float getPerformanceParticipation() const;
    void setPerformanceParticipation(float points);
    float getPerformanceScore() const;
    void setPerformanceScore(float points);
    // 11
    bool getChartColor() const;
    void setChartColor(bool colour);
    // 12
    unsigned int getParticipationRequirement() const;
    void setParticipationRequirement(unsigned int code);
    unsigned int getParticipationRequirementSett() const;         // scoring page's list position
    void setParticipationRequirementFromSett(unsigned int position);

    // 13, 14
    unsigned int getMcBaseDisplay() const; // 0 counts, 1 percentages, 2 both
    void setMcBaseDisplay(unsigned int mode);
    unsigned int getMcDetail() const;      // 2, 5 or 10 seconds
    void setMcDetail(unsigned int seconds);
    void setMcDetailParse(unsigned int const &position);

    // 15-20
    bool getNumBaseDisplay() const; // true: percentages
    unsigned int getNumSec() const;
    unsigned int getNumSecIdx() const;
    unsigned int getNumTop() const;
    unsigned int getNumTopIdx() const;
    bool getAlphaBaseDisplay() const;
    unsigned int getAlphaSec() const;
    unsigned int getAlphaSecIdx() const;
    unsigned int getAlphaTop() const;
    unsigned int getAlphaTopIdx() const;
    void setNumBaseDisplayIdx(unsigned int position);
    void setNumSecIdx(unsigned int position);
    void setNumTopIdx(unsigned int position);
    void setAlphaBaseDisplayIdx(unsigned int position);
    void setAlphaSecIdx(unsigned int position);
    void setAlphaTopIdx(unsigned int position);
    void helperBaseDisplayNumAlphaIdx(Key key, unsigned int position);
    void helperBaseDisplayNumAlphaVal(Key key, const QString &text);
    void helperSecNumAlphaIdx(Key key, unsigned int position);
    void helperSecNumAlphaVal(Key key, unsigned int seconds);
    void helperTopNumAlphaIdx(Key key, unsigned int position);
    void helperTopNumAlphaVal(Key key, unsigned int count);

    // 21, 22, 42: polling toolbar
    int getToolBarTop() const;
    void setToolBarTop(int top);
    int getToolBarLeft() const;
    void setToolBarLeft(int left);
    bool getToolBarSize() const; // true: normal
    void setToolBarSize(bool normal);

    // 23-26: chart window
    int getBarChartWidth() const;
    void setBarChartWidth(int width);
    int getBarChartHeight() const;
    void setBarChartHeight(int height);
    int getBarChartTop() const;
    void setBarChartTop(int top);
    int getBarChartLeft() const;
    void setBarChartLeft(int left);

    // 27
    QString getWelcome() const;
    void setWelcome(QString text);
    // 28
    bool getChartType() const; // true: categorized
    void setChartType(bool categorized);
    // 29, 30, 32
    unsigned int getNumericPrecision() const;
    void setNumericPrecision(unsigned int figures);
    unsigned int getNumBins() const;
    void setNumBins(unsigned int bins);
    unsigned int getAlphaPrecision() const;
    void setAlphaPrecision(unsigned int characters);
    // 31
    bool getShowMeanAndStd() const;
    void setShowMeanAndStd(bool show);

    // 33-38: LMS
    unsigned int getLMSType() const;
    void setLMS(unsigned int code);
    QString getLMSWebAddress() const;
    void setLMSWebAddress(QString address);
    bool getLMSOnlyRegistered() const;
    void setLMSOnlyRegistered(bool onlyRegistered);
    int getLMSRegStudentsDetails() const; // 1 name, 2 ID, 3 both
    void setLMSRegFlags(int details);
    int getLMSRegSeconds() const;
    void setLMSRegSeconds(int seconds);
    bool getLMSRegStudentsDrop() const;
    void setLMSRegStudentsDrop(bool drop);

    // 39-41: web voting flags
    bool getMobivox() const;
    void setMobivox(const bool &on);
    bool getMobivoxFeedbackCorrect() const;
    void setMobivoxFeedbackCorrect(const bool &on);
    bool getMobivoxFeedbackChart() const;
    void setMobivoxFeedbackChart(const bool &on);

    // 43: global
    unsigned int getBaseFirmwareVersion() const;
    void setBaseFirmwareVersion(unsigned int version);

    // 44-49. The language and whether to ask for it at every start are the
    // user's (SelectLanguage sets them from the user's store); reading the
    // global file never changes them, since that file is shared by every
    // user of the working folder and holds only a copy for earlier versions.
    QString getLanguage() const;
    void setLanguage(QString language);
    // The language the global file held when it was last read or written, if
    // a version that kept the choice there (an earlier one) wrote it; empty
    // otherwise. The same for its ShowLanguageSelection.
    QString languageOfAnEarlierVersion() const { return m_earlierVersionLanguage; }
    bool showLanguageSelectionOfAnEarlierVersion() const { return m_earlierVersionShowSelection; }
    // The language the global file held when it was last read or written,
    // whoever wrote it (empty for none).
    QString languageOfTheWorkingFolder() const { return m_workingFolderLanguage; }
    bool getShowLanguageSelection() const;
    void setShowLanguageSelection(bool show);
    bool getNetworkCheckDuringPolling() const;
    void setNetworkCheckDuringPolling(const bool &on);
    bool getIgnoreRegSslError() const;
    void setIgnoreRegSslError(bool ignore);
    QString getSelectedCourseMapForLms() const; // trimmed
    void setSelectedCourseMapForLms(QString course);
    bool getLongAnswerPolling() const;
    void setLongAnswerPolling(const bool &on);

    // 50, 51: poll configuration switches
    bool getMcPollingOnly() const;
    void setMcPollingOnly(const bool &on);
    bool getMobileTab() const;
    void setMobileTab(const bool &on);

    // ---- Signal emitters -----------------------------------------------

    void settingsUpdated(bool bUpdateWebEnabled);
    void emitSignalToMoveToolBar();
    void emitCourseNameEditedSignal(QString name);

public slots:
    // Selects a course folder: a missing folder is fatal (exit code -1).
    // Every key goes back to its default and the previous course's unknown
    // names are dropped before the course's "config.csv" (when present) is
    // read; then the global file is read.
    void setCurrentCoursePath(QString coursePath);
    // Writes the current course's "config.csv"; false when nothing was written.
    bool saveToDisk();

signals:
    void settingsUpdatedSignal(bool bUpdateWebEnabled);
    void resetLocationSignal();
    void onCourseNameEditedSignal(QString name);

private:
    void setValue(Key key, const QVariant &value, const QString &text);
    QVariant value(Key key) const;
    void applyCourseLine(Key key, const QString &text);
    unsigned int lmsTypeFromConfigOr(const QString &text) const;
    bool writeTextFile(const QString &path, const QString &text) const;
    bool sessionNameTaken(const QString &name) const;
    QDateTime now() const;

    QMap<Key, QVariant> m_values;
    QMap<Key, QString> m_texts;
    QMap<Key, QRegExp> m_patterns;
    QMap<Key, QString> m_keyToName;
    QMap<QString, Key> m_nameToKey;
    QMap<Key, QVariant> m_globalValues;
    QMap<Key, QString> m_globalTexts;
    QString m_earlierVersionLanguage;
    bool m_earlierVersionShowSelection = false;
    QString m_workingFolderLanguage;
    QMap<QString, QString> m_names;
    QMap<QString, QVariant> m_namedValues;
    unsigned int m_scanFrequenciesTimeOut = 3;
    std::function<QDateTime()> m_clock;
};
