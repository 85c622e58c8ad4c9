#include "lmssync/lmslogind2l.h"

#include "lms/d2lintegrator.h"
#include "lms/lmsconfig.h"
#include "lmssync/lmslogindialogs.h"
#include "lmssync/lmsloginservice.h"
#include "ui_lmslogind2l.h"

#include <QPushButton>

LmsLoginD2L::LmsLoginD2L(TallyvoxSettings *settings, TallyvoxVariables *variables, LMSIntegrator *integrator,
                         QWidget *parent)
    : QDialog(parent)
    , form(new Ui::LmsLoginD2L)
    , settings(settings)
    , variables(variables)
    , integrator(integrator)
{
    form->setupUi(this);
    setFixedSize(size());
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Learning Management System"));
    QPushButton *ok = form->buttonBox->button(QDialogButtonBox::Ok);
    ok->setText(tr("Log In"));
    connect(ok, &QPushButton::clicked, this, &LmsLoginD2L::loginButtonClicked);
    connect(form->buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            &LmsLoginD2L::cancelButtonClicked);

    LMSConfig config;
    form->chkSaveCredentials->setChecked(config.getAutoLogin());
    LmsLoginService::forgetD2LSignInUnlessKept();
    if (!config.config_GetShowSavePasswordOptionSetting()) {
        form->chkSaveCredentials->setChecked(false);
        form->chkSaveCredentials->setVisible(false);
        form->lblMessage->setText(QStringLiteral(
            "Open your default browser and log into D2L using your D2L credentials before clicking \"Login\" below."));
    }
}

LmsLoginD2L::~LmsLoginD2L()
{
    delete form;
}

void LmsLoginD2L::setSignInBrowser(IWebBrowser *browser, int callbackPort)
{
    m_browser = browser;
    m_callbackPort = callbackPort;
}

void LmsLoginD2L::loginButtonClicked()
{
    m_bCancelled = false;
    QPushButton *ok = form->buttonBox->button(QDialogButtonBox::Ok);
    ok->setText(tr("Log In"));
    ok->setEnabled(false);

    LmsLoginService::D2LLoginInput input;
    input.save = form->chkSaveCredentials->isChecked();
    input.browser = m_browser;
    input.callbackPort = m_callbackPort;
    input.started = [this](D2LIntegrator *connector) { m_signIn = connector; };
    const LmsLoginOutcome outcome = LmsLoginService::d2lLogin(input, settings, integrator, this);
    m_signIn = nullptr;

    if (outcome.notWritten)
        LmsLoginDialogs::showNotWritten(this);
    switch (outcome.kind) {
    case LmsLoginOutcome::Unhandled:
    case LmsLoginOutcome::BlankField:
    case LmsLoginOutcome::Refused:
        // A cancelled sign-in needs no word: the dialog is going.
        if (!m_bCancelled && isVisible() && !outcome.message.isEmpty())
            LmsLoginDialogs::showSheet(this, IUserPrompt::Information, windowTitle(), outcome.message);
        break;
    case LmsLoginOutcome::NoCourses:
        if (isVisible())
            LmsLoginDialogs::showNoCourses(this);
        break;
    case LmsLoginOutcome::PickCourse:
        LmsLoginDialogs::pickCourse(settings, variables, outcome.courses, this);
        close();
        break;
    case LmsLoginOutcome::CourseNotFound:
        LmsLoginDialogs::showCourseNotFound(this);
        close();
        break;
    case LmsLoginOutcome::CourseConfirmed:
        close();
        break;
    }
    ok->setEnabled(true);
}

void LmsLoginD2L::cancelButtonClicked()
{
    m_bCancelled = true;
}

void LmsLoginD2L::reject()
{
    // The browser may never call back: leaving the dialog stops listening for it.
    if (m_signIn)
        m_signIn->cancelSignIn();
    QDialog::reject();
}
