#pragma once

#include "settings/ui/igradebookpage.h"

#include <QWidget>

class LMSManagement;
class SettingsWidget;
class TallyvoxSettings;
class TallyvoxVariables;
namespace Ui {
class LMSRegistrationPage;
}

// The "Gradebook" tab of the course settings: without LMS_Wizard.xml the
// instructor picks the roster source from a list; with it the LMS is the
// file's, and Select Course logs in (automatically with stored credentials,
// else through the LMS's login dialog) to pick the LMS course. Also the
// address of a locally hosted registration database. Keeps the shared roster
// manager matched with the chosen LMS type. Main thread only.
class LMSRegistrationPage : public QWidget, public IGradebookPage
{
    Q_OBJECT
public:
    // The roster manager for the page's LMS type and the current course; the
    // session choice for upload replaces it too.
    static LMSManagement *LMSmanager;

    LMSRegistrationPage(TallyvoxSettings *settings, TallyvoxVariables *variables, SettingsWidget *parent);
    ~LMSRegistrationPage() override;

    QWidget *pageWidget() override { return this; }
    void retrieveSettings() override;
    // Always true; a missing roster file is only pointed out.
    bool saveSettings() override;
    void updateLMSModel() override;

    void setCourseNameOnUI();
    // The login with the credentials stored in LMS_Wizard.xml. True when the
    // course choice was shown and not left through Log Out.
    bool doAutoLogin();

    int lmsType() const { return m_lmsType; }

public slots:
    void cleanPointersType(int id);
    void selectCourseButtonClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void replaceRosterManager(int code);
    void insertSeparator();
    void showLmsDescription();

    Ui::LMSRegistrationPage *form;
    TallyvoxSettings *settings;
    TallyvoxVariables *variables;
    SettingsWidget *settingsWindow;
    int m_lmsType = 1;
};
