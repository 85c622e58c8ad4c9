#pragma once

#include <QDialog>
#include <QString>

class LMSConfig;
class LMSIntegrator;
class TallyvoxSettings;
class TallyvoxVariables;
namespace Ui {
class LMSLogin;
}

// The login to Blackboard, Moodle or Sakai through the maker's plug-in: user
// name and password, or the security key when the institution set an
// administrator key. Log In checks them with the LMS, saves or clears them,
// then confirms the stored LMS course into the caller's connector or lets the
// instructor pick one. Callers read m_bCancelled and their connector after
// exec(), which returns Rejected in every case. Main thread only.
class LMSLogin : public QDialog
{
    Q_OBJECT
public:
    // integrator may be null: the instructor then always picks the course.
    LMSLogin(TallyvoxSettings *settings, TallyvoxVariables *variables, LMSIntegrator *integrator,
             QWidget *parent = nullptr);
    ~LMSLogin() override;

    bool m_bCancelled = false;

public slots:
    void loginButtonClicked();
    void cancelButtonClicked();
    void on_link_Clicked(QString pVarLink);

private:
    Ui::LMSLogin *form;
    TallyvoxVariables *variables;
    TallyvoxSettings *settings;
    LMSIntegrator *integrator;
};
