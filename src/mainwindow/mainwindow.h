#pragma once

#include "settings/icourserenamer.h"

#include <QDir>
#include <QMainWindow>
#include <QMap>
#include <QString>
#include <QStringList>

class ActionList;
class AboutApp;
class Controller;
class CourseModel;
class CreateCourseDialog;
class FirmwarePanel;
class IDesignStyle;
class ILoanClicker;
class IResumeSessionParser;
class MobivoxManager;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QMessageBox;
class QSettings;
class QSplashScreen;
class QTimer;
class TallyvoxOptions;
class TallyvoxSettings;
class TallyvoxVariables;
class Ui_MainWindow;

// The start window. Its face is the base firmware panel: the USB base's
// firmware version, status and frequency, the fixed-frequency controls and
// the Check for Update and Update Firmware buttons, under a File menu. Behind
// it it keeps the selected course (set by the course settings' rename), asks
// to convert legacy session files of a selected course, resumes a class
// session and follows the scan stages the state machine writes into
// scanStatus. It holds no course list.
//
// Main thread only. The controller's base signals arrive queued from the base
// threads.
class MainWindow : public QMainWindow, public ICourseRenamer
{
    Q_OBJECT
    Q_PROPERTY(unsigned int scanStatus READ getScanStatus WRITE setScanStatus)
    Q_PROPERTY(bool settingsEnabled READ isSettingsEnabled WRITE setSettingsEnabled)
    // The firmware check and writing work on the base panel's widgets and
    // firmware fields.
    friend class FirmwarePanel;

public:
    enum ActionMenu { StartNewSession = 0, CheckForUpdate = 1, OpenGradebook = 2 };

    // Panel statuses (0 to 11) and the scan stages of scanStatus (0, 12 to 17).
    enum ScanningStatus {
        StatusBaseNotFound = 0,
        StatusNoNetwork = 1,
        StatusDownloadFailed = 2,
        StatusUpdateAvailable = 3,
        StatusUpToDate = 4,
        StatusVersionNotSupported = 5,
        StatusServerRefused = 6,
        StatusSelectSubfrequencies = 8,
        StatusFixedFrequencyEnabled = 9,
        StatusFixedFrequencyDisabled = 10,
        StatusRefresh = 11,
        ScanConnecting = 12,
        ScanListening = 13,
        ScanStandby = 14,
        ScanFrequenciesFree = 15,
        ScanFrequenciesOccupied = 16,
        ScanSessionIdle = 17
    };
    Q_ENUM(ScanningStatus)

    // What the panel shows for a status: its text (constants joined by
    // "\r\n", translated) and whether it is red.
    struct StatusDisplay
    {
        QString text;
        bool red = false;
    };
    // refusal: why the update server's certificate was refused (status 6).
    static StatusDisplay statusDisplay(int status, const QString &refusal = QString());
    // Status 2's text.
    static const char *const FirmwareDownloadFailed;
    // A status's plain text as the label shows it with the support link at
    // its end (rich text).
    static QString withSupportLink(const QString &plainText);

    // Panel texts, translated in the "MainWindow" context when shown.
    static const char *const BaseNotFound;
    static const char *const PleaseConnectABaseAndTryAgain;
    static const char *const NoNetworkIsAailable;
    static const char *const PleaseTryAgain;
    static const char *const BaseFirmwareUpdateIsAvailable;
    static const char *const PleaseSelectUpdateFirmwareLine1;
    static const char *const PleaseSelectUpdateFirmwareLine2;
    static const char *const BaseFirmwareUpToDate;
    static const char *const BaseSelectSubfrequencyCodesLine1;
    static const char *const BaseSelectSubfrequencyCodesLine2;
    static const char *const BaseFixedFrequencyEnabled;
    static const char *const BaseFixedFrequencyDisabled;
    static const char *const BaseFirmwareVersion;
    static const char *const CurrentBaseFrequency;
    // Shown from a Check for Update press until the answer, for at least
    // CheckFeedbackMs, so a repeated answer still shows the check happened.
    static const char *const CheckingForUpdate;
    static constexpr int CheckFeedbackMs = 600;

    static constexpr int minimumUsbBaseFirmwareVersion = 1029; // 4.05
    static const QString minimumUsbBaseFirmwareVersionStr; // "0405"
    static const QString baseRFFirmwareFileNameFromCloud;  // "update_v0602.txt"
    static const QString baseUSBFirmwareFileNameFromCloud; // "U_BASEU_V0058.txt"
    static const QString debugUiFileName;                  // "debugUi.txt"
    // The maker's support site, target of the support links.
    static const QString supportSiteUrl;
    static const QString supportSiteHost;
    // The maker's web site, home of the help pages.
    static const QString webSiteUrl;

    // None of the collaborators is owned; loanClicker, resumeParser, style
    // and splash may be null.
    MainWindow(CourseModel *courseModel, Controller *controller, MobivoxManager *mobivoxManager,
               TallyvoxSettings *settings, ILoanClicker *loanClicker, QSettings *store,
               IResumeSessionParser *resumeParser, ActionList *actionList, IDesignStyle *style,
               TallyvoxVariables *variables, QSplashScreen *splash, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The actions the state machine moves on; null (and logged) for another value.
    QAction *getAction(ActionMenu which);

    unsigned int getScanStatus() const { return scanStatus; }
    void setScanStatus(unsigned int stage);
    bool isSettingsEnabled() const { return settingsEnabled; }
    void setSettingsEnabled(bool enabled) { settingsEnabled = enabled; }

    bool getMobivoxEnabled() const;
    bool isCourseSelected() const { return courseSelected; }

    // Selects the course of that name inside "Classes"; an empty name or
    // one that is not a plain folder name selects nothing.
    void courseChanged(const QString &name);
    void setCourseSelected(bool selected);

    // ICourseRenamer: renames the folder inside "Classes" (0 renamed, -1
    // failed and left as it was, -2 the new name is taken, -3 a name is not
    // a plain folder name); a rename to another name selects it.
    int safeRename(QString oldName, QString newName) override;
    int renameCourseInCourseList(QString oldName, QString newName) override;

    void updateUsbBaseConnectedIndicator(bool connected, unsigned int unused = 0);
    void disableResultsChartShowHideAction();
    void updateMainWindowUI();

    // Base panel.
    void updateBaseStatus(MainWindow::ScanningStatus status);
    void updateBaseFirmwareVersion();
    void updateBaseFrequency();
    void updateBaseFixedFrequency();
    // Check for Update and Update Firmware on exactly when they would act.
    void updatePanelButtons();
    int getPanelStatus() const { return panelStatus; }
    bool getStatusAAFlag() const { return statusAAFlag; }
    bool isBootloaderReady() const { return bootloaderReady; }
    // 5 below the minimum, 3 below the latest, else 4.
    static ScanningStatus firmwareDecision(int current, int minimum, int latest);

    // Firmware check and files; the writing of firmware builds on these.
    int CheckForLocalFirmwareFilesInRunTimeFolder(QString &msgToDisplay);
    FirmwarePanel *getFirmwarePanel() const { return firmwarePanel; }

    // Names of the vote-history files of a course ("*.hex" in SessionData,
    // newest first, without ".hex").
    static QStringList sessionHistoryNames(const QString &coursePath);
    // The legacy session files of a SessionData folder ("L*.csv", newest first).
    static QStringList legacyRecordFiles(const QString &sessionDataFolder);

    void setVisible(bool visible) override;

public slots:
    void settingsChanged(bool updateWebEnabled = true);
    void resumeSession();
    void deleteCourse();
    void sessionStatistics();
    void activeSessionStatistics();
    void aboutApplication();
    void createNewCourse();

    void usbBaseStatusChanged();
    void usbBaseFirmwareVersionReceived(int major, int minor);
    void usbBaseCurrentFrequencyReceived(int code1, int code2);
    void usbBaseFixedFrequencyReceived(int fixedFrequency);
    void usbBaseCurrentStatusReceived(int s1, int s2, int s3, int s4, int s5, int s6);
    void usbBaseRFMicroFirmwareDataRecordAckReceived();
    void usbBaseSendBasebandPacketAckReceived();
    void setEnableFixedFreq();
    void changedFrequency1(int id);
    void changedFrequency2(int id);

    // Help links.
    void actionVideo_TutorialsRequest();
    void actionCustomer_SupportRequest();
    void actionDownloadsRequest();
    void actionTallyvox_HelpRequest();
    void actionUser_GuideRequest();

    // Firmware check hooks.
    void sendCheckForUpdateRequest();
    void getLatestFirmwareVersion();
    void updateFirmwareUpdateButtonStatus();
    void updateFirmwareButtonClicked();

signals:
    void riskAccepted();
    void riskRefused();
    void clearChartRequest();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // The debug view's rows coming and going.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Runs a message box modally and answers the button pressed (null when
    // the box was closed otherwise). Tests answer boxes by overriding it.
    virtual QAbstractButton *execBox(QMessageBox &box);
    // Opens an address in the system's browser or viewer (xdg-open).
    virtual void openUrl(const QUrl &url);

    void retranslate();
    // The support link at the end of the status (shown: the status's text
    // now, plain, gets it; not shown: the status goes back to plain text),
    // and the status block's constant height.
    void showSupportLink(bool shown);
    void fitStatusBlock();
    // Whether text (with the support link after it) is shown whole in the
    // room fitStatusBlock keeps.
    bool fitsStatusBlock(const QString &text, bool withLink = false) const;
    // Shows the base's figures and the status again in the current language
    // (the form's retranslation puts its placeholders back).
    void retranslatePanel();
    void checkFeedbackEnded();
    void convertLegacyRecords();

    Ui_MainWindow *ui;
    QMessageBox *frequencyConflictBox = nullptr;
    QAbstractButton *changeFrequenciesButton = nullptr;
    CreateCourseDialog *createCourseDialog = nullptr;
    AboutApp *aboutApp = nullptr;
    FirmwarePanel *firmwarePanel = nullptr;

private:
    void setStartActionsEnabled(bool enabled);
    // Options.csv; a failed write is reported and the old file stays.
    void saveSelectedCourse(const QString &name);
    void clearFrequencyButtons();
    bool usbBaseIsConnected() const;
    QAction *listAction(int id) const;

    CourseModel *courseModel;
    Controller *controller;
    MobivoxManager *mobivoxManager;
    TallyvoxSettings *settings;
    ILoanClicker *loanClicker;
    QSettings *store;
    IResumeSessionParser *resumeParser;
    ActionList *actionList;
    IDesignStyle *style;
    TallyvoxVariables *variables;
    QSplashScreen *splash;

    TallyvoxOptions *options;
    QDir classesDir;
    unsigned int scanStatus = 0;
    bool courseSelected = false;
    bool settingsEnabled = false;
    bool usbBaseConnected = false;
    bool webVotingIndicator = false;

    // Base panel.
    int panelStatus = 0;
    bool fixedFrequencyAllowed = false;
    int baseFirmwareMajor = 0;
    int baseFirmwareMinor = 0;
    int baseFrequencyCode1 = 0;
    int baseFrequencyCode2 = 0;
    int baseFixedFrequency = 0;
    bool statusAAFlag = false;
    bool bootloaderReady = false;
    // The firmware writing's outcome text while the status line shows it
    // (untranslated); null while it shows panelStatus.
    const char *firmwareOutcomeText = nullptr;
    QStringList firmwareOutcomeArguments;
    // Check for Update feedback: a status asked for meanwhile waits for the
    // timer (-1: none).
    QTimer *checkFeedbackTimer = nullptr;
    int deferredStatus = -1;

    // Firmware versions as major * 256 + minor.
    int currentFirmwareVersion = 0;
    QString minFirmwareRequired;
    int minFirmwareVersion = minimumUsbBaseFirmwareVersion;
    int latestFirmwareVersion = 1538;
};
