#pragma once

#include <QWidget>

class BeepRegExpValidator;
class ICourseRenamer;
class ILanguageSetup;
class MobivoxManager;
class SettingsWidget;
class TallyvoxIdValidator;
class TallyvoxSettings;
namespace Ui {
class GeneralPage;
}

// The "General" tab: course name, instructor remote ID, welcome message, the
// two subfrequency letters with the frequency alert, and the language. The
// course rename, the language and the start-up language check box act at once;
// the rest is written on Save. It also shows the frequency scan state. Main
// thread only.
class GeneralPage : public QWidget
{
    Q_OBJECT
public:
    GeneralPage(TallyvoxSettings *settings, MobivoxManager *mobivoxManager, ICourseRenamer *mainWindow,
                ILanguageSetup *selectLanguage, SettingsWidget *window);
    ~GeneralPage() override;

    void retrieveSettings();
    // False (nothing stored) while the remote ID field holds a partial ID or a
    // wrong check byte; the user has been told.
    bool saveSettings();
    // Shows the frequency scan state 0 to 5 of the settings window.
    void scanLayout(unsigned int status);
    bool hasCourseFocus() const;
    bool remoteIdInvalid() const { return m_remoteIdInvalid; }

public slots:
    // Renames the course to the field's text at once. False while the name is
    // refused; the reason shows beside the field.
    bool editCourseName();
    void validateRemote(const QString &text);
    void changedFrequency1(int id);
    void changedFrequency2(int id);
    void changedLanguage(const QString &language);
    void showLanguageClicked(bool checked);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refuseCourseName(const QString &message, const QString &fieldText, bool nameError);

    Ui::GeneralPage *ui;
    TallyvoxIdValidator *m_remoteIdValidator;
    BeepRegExpValidator *m_welcomeValidator;
    SettingsWidget *m_window;
    TallyvoxSettings *m_settings;
    MobivoxManager *m_mobivoxManager;
    ICourseRenamer *m_mainWindow;
    ILanguageSetup *m_selectLanguage;
    bool m_remoteIdInvalid = false;
    // Set when a refused name has been replaced by the old one, until the user
    // types again: the restored name must not count as accepted.
    bool m_courseNameRefused = false;
    unsigned int m_scanStatus = 1;
};
