#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class D2LIntegrator;
class IWebBrowser;
class LMSIntegrator;
class TallyvoxSettings;
class TallyvoxVariables;
namespace Ui {
class LmsLoginD2L;
}

// The Desire2Learn login: Log In sends the instructor to the LMS's sign-in
// page in the browser (unless an id and key are stored) and waits for its
// callback; Cancel ends that wait. Then it confirms the stored LMS course
// into the caller's connector or lets the instructor pick one. Callers read
// m_bCancelled and their connector after exec(). Main thread only.
class LmsLoginD2L : public QDialog
{
    Q_OBJECT
public:
    // integrator may be null: the instructor then picks the course.
    LmsLoginD2L(TallyvoxSettings *settings, TallyvoxVariables *variables, LMSIntegrator *integrator,
                QWidget *parent = nullptr);
    ~LmsLoginD2L() override;

    // Where the sign-in page opens and which local port takes the callback;
    // the desktop's browser and the connector's port unless set.
    void setSignInBrowser(IWebBrowser *browser, int callbackPort = -1);

    bool m_bCancelled = false;

public slots:
    void loginButtonClicked();
    void cancelButtonClicked();

protected:
    // Escape and the close button end a waiting sign-in too.
    void reject() override;

private:
    Ui::LmsLoginD2L *form;
    TallyvoxSettings *settings;
    TallyvoxVariables *variables;
    LMSIntegrator *integrator;
    IWebBrowser *m_browser = nullptr;
    int m_callbackPort = -1;
    QPointer<D2LIntegrator> m_signIn;
};
