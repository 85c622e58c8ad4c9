#pragma once

#include <QDialog>

#include <functional>

class BaseDisplayPage;
class GeneralPage;
class IAlwaysOnTop;
class ICourseRenamer;
class IGradebookPage;
class ILanguageSetup;
class IWebVotingPage;
class MobivoxManager;
class PollingPage;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;
class ResultsPage;
class RollCallRegistrationPage;
class ScoringPage;
class TallyvoxSettings;
class TallyvoxVariables;
class SettingsWidget;

// Pieces of the settings window that belong to other subsystems. A missing web
// voting page leaves no "Mobivox" tab; a missing gradebook page leaves an empty
// "Gradebook" tab so that tab positions stay the same.
struct SettingsWidgetParts {
    IAlwaysOnTop *alwaysOnTop = nullptr; // not owned; none applies no window mode
    std::function<IWebVotingPage *(SettingsWidget *window)> webVotingPage;
    std::function<IGradebookPage *(SettingsWidget *window)> gradebookPage;
};

// "Course Settings": the course's setting pages in one tab widget, loaded from
// the store at each showing and written back on Save, which announces the
// change and writes the course's settings file. It also shows the frequency
// scan state and asks for a new scan when the subfrequency letters change
// during a class session. Save, Cancel, Escape and closing only hide it.
// Created once at start-up; main thread only.
class SettingsWidget : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(unsigned int scanStatus READ getScanStatus WRITE setScanStatus)
    Q_PROPERTY(unsigned int mode READ getMode WRITE setMode)
public:
    using Parts = SettingsWidgetParts;

    // mainWindow renames the course; neighbour is the polling toolbar, disabled
    // while this window shows and, when visible, the sign of a class session.
    // None of the pointers is owned; all may be null.
    SettingsWidget(TallyvoxSettings *settings, TallyvoxVariables *variables, ICourseRenamer *mainWindow,
                   MobivoxManager *mobivoxManager, ILanguageSetup *selectLanguage, QWidget *neighbour,
                   QWidget *parent = nullptr, const Parts &parts = Parts());
    ~SettingsWidget() override;

    unsigned int getScanStatus() const { return scanStatus; }
    void setScanStatus(unsigned int status);
    unsigned int getMode() const { return mode; }
    void setMode(const unsigned int &value);

    // Letter 1 or 2 chosen on the General page and not yet saved; 0 for other n.
    char getHotFreq(const unsigned int &n) const;
    void setHotFreq(const unsigned int &n, char letter);
    // Emits scanNeededSignal() during a class session when both letters are A to D.
    void scanNeeded();
    bool getCourseNameError() const { return courseNameError; }
    void setCourseNameError(bool error) { courseNameError = error; }
    // Save is disabled and red while the course name field shows an error.
    void checkForErrors();
    void updateLMSModel();

    QTabWidget *tabWidget() const { return m_tabWidget; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }
    GeneralPage *generalPage() const { return m_generalPage; }
    PollingPage *pollingPage() const { return m_pollingPage; }
    ScoringPage *scoringPage() const { return m_scoringPage; }
    ResultsPage *resultsPage() const { return m_resultsPage; }
    BaseDisplayPage *baseDisplayPage() const { return m_baseDisplayPage; }
    RollCallRegistrationPage *rollCallPage() const { return m_rollCallPage; }

signals:
    void scanNeededSignal();

public slots:
    // Selects the tab at index (zero-based) when bSetTabIndex, loads every page
    // and shows the window: floating during a class session, modal otherwise.
    void displaySettingsWindow(bool bSetTabIndex = false, int index = 1);
    void saveClicked();
    void cancelClicked();

public:
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool neighbourVisible() const;
    void applyWindowMode(int windowMode);
    // Enables the neighbour and ends the modal run when no class session runs.
    void releaseNeighbour();
    void selectTab(int step);
    void retranslate();

    char hotFreq1 = 'A';
    char hotFreq2 = 'A';
    bool courseNameError = false;
    bool m_styled = false;
    QTabWidget *m_tabWidget = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    TallyvoxSettings *m_settings;
    TallyvoxVariables *m_variables;
    ICourseRenamer *m_mainWindow;
    QWidget *m_neighbour;
    GeneralPage *m_generalPage = nullptr;
    IWebVotingPage *m_mobivoxPage = nullptr;
    ILanguageSetup *m_selectLanguage;
    IGradebookPage *m_gradebookPage = nullptr;
    QWidget *m_gradebookPlaceholder = nullptr;
    RollCallRegistrationPage *m_rollCallPage = nullptr;
    PollingPage *m_pollingPage = nullptr;
    ScoringPage *m_scoringPage = nullptr;
    ResultsPage *m_resultsPage = nullptr;
    BaseDisplayPage *m_baseDisplayPage = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    IAlwaysOnTop *m_alwaysOnTop;
    unsigned int mode = 0;
    unsigned int scanStatus = 0;
};
