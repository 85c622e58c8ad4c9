/*
 * Runs the D2L login, which has no credential fields of its own: a stored id and key, or a sign-in
 * in the browser, identify the instructor. loginButtonClicked calls LmsLoginService::d2lLogin,
 * which hands back its connector through a callback before it starts waiting. That pointer,
 * m_signIn, lets reject() end the wait when the dialog is left.
 */
#include "lmssync/lmslogind2l.h"
#include "gradebook/sheetprompt.h"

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
    LmsLoginDialogs::fitPlacedForm(this);
    // Has to follow fitPlacedForm, which could not enlarge a dialog of fixed size.
    setFixedSize(size());
    LmsLoginDialogs::wireLoginButtons(this, form->buttonBox, tr("Learning Management System"), tr("Log In"));

    LMSConfig config;
    form->chkSaveCredentials->setChecked(config.getAutoLogin());
    // With auto-login off, an id and key kept from earlier would let the next login skip the
    // browser sign-in, so they are erased before Log In can be clicked.
    LmsLoginService::forgetD2LSignInUnlessKept();
    if (!config.config_GetShowSavePasswordOptionSetting()) {
        form->chkSaveCredentials->setChecked(false);
        form->chkSaveCredentials->setVisible(false);
        form->lblMessage->setText(
            tr("Open your default browser and log into D2L using your D2L credentials before clicking \"Login\" below."));
    }
}

LmsLoginD2L::~LmsLoginD2L()
{
    delete form;
}

void LmsLoginD2L::setSignInBrowser(IWebBrowser *browser, int callbackPort)
{
    // Takes effect at the next Log In, where both values are read. The browser is not owned and
    // must outlive that login; a negative port leaves the connector's own in place.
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
    input.promptParent = this;
    input.browser = m_browser;
    input.callbackPort = m_callbackPort;
    // d2lLogin calls this before verifyCredentials, so reject() already has the connector while
    // the sign-in is waiting.
    input.started = [this](D2LIntegrator *connector) { m_signIn = connector; };
    const LmsLoginOutcome outcome = LmsLoginService::d2lLogin(input, settings, integrator, this);
    // The attempt is over and d2lLogin has deleted its connector, so there is nothing left to
    // cancel.
    m_signIn = nullptr;

    // A cancelled sign-in needs no word: the dialog is going.
    if (!LmsLoginDialogs::conclude(this, outcome, settings, variables) && !m_bCancelled && isVisible()
        && !outcome.message.isEmpty())
        SheetPrompt::tell(this, IUserPrompt::Information, windowTitle(), outcome.message);
    ok->setEnabled(true);
}

void LmsLoginD2L::cancelButtonClicked()
{
    m_bCancelled = true;
}

// Outside a running login m_signIn is null and this is a plain reject. It does not set
// m_bCancelled, which is why loginButtonClicked also tests isVisible() before it shows a message.
void LmsLoginD2L::reject()
{
    // The browser may never call back: leaving the dialog stops listening for it.
    if (m_signIn)
        m_signIn->cancelSignIn();
    QDialog::reject();
}
