/*
 * Shows the plug-in login form, hands what was typed to LmsLoginService::pluginLogin and reacts to
 * the outcome. The constructor fills the form from the stored configuration and switches it
 * between password and security key. On Log In, LmsLoginDialogs::conclude deals first with the
 * outcomes that concern courses; what it leaves, such as a blank field or a refusal, is answered
 * here with the dialog still open.
 */
#include "lmssync/lmslogin.h"
#include "gradebook/sheetprompt.h"

#include "lms/lmsconfig.h"
#include "lmssync/lmslogindialogs.h"
#include "lmssync/lmsloginservice.h"
#include "lmssync/lmssignonhelp.h"
#include "ui_lmslogin.h"

#include <QPushButton>

LMSLogin::LMSLogin(TallyvoxSettings *settings, TallyvoxVariables *variables, LMSIntegrator *integrator,
                   QWidget *parent)
    : QDialog(parent)
    , form(new Ui::LMSLogin)
    , variables(variables)
    , settings(settings)
    , integrator(integrator)
{
    form->setupUi(this);
    LmsLoginDialogs::fitLabelColumn({form->label_2, form->label_3, form->lblSsoKeyMessage});
    LmsLoginDialogs::wireLoginButtons(this, form->buttonBox, tr("Learning Management System"), tr("Log In"));
    connect(form->whatIsThisLabel, &QLabel::linkActivated, this, &LMSLogin::on_link_Clicked);

    LMSConfig config;
    const QString type = LmsLoginService::typeKey(config);
    if (type == QLatin1String("BB") || type == QLatin1String("MOODLE") || type == QLatin1String("SAKAI")) {
        form->txtUsername->setText(config.getUsername());
        // A stored administrator key is what makes this single sign-on. pluginLogin repeats the
        // same test, so the fields shown here match the ones it demands.
        const bool singleSignOn = LmsLoginService::isSingleSignOn(config);
        form->lblSsoKeyMessage->setVisible(singleSignOn);
        form->whatIsThisLabel->setVisible(singleSignOn);
        form->txtSSOkey->setVisible(singleSignOn);
        if (singleSignOn) {
            form->txtSSOkey->setText(config.getInstSso());
            form->txtPassword->setEnabled(false);
            form->txtPassword->clear();
            form->txtPassword->setPlaceholderText(tr("No Password, Single Sign On Enabled."));
        } else {
            form->txtPassword->setText(config.getPassword());
        }
    }
    form->chkSaveCredentials->setChecked(config.getAutoLogin());
    // Has to follow the auto-login line above, so that the hidden box ends up unchecked. A login
    // made with the option hidden therefore clears the stored credentials.
    if (!config.config_GetShowSavePasswordOptionSetting()) {
        form->chkSaveCredentials->setChecked(false);
        form->chkSaveCredentials->setVisible(false);
    }
}

LMSLogin::~LMSLogin()
{
    delete form;
}

void LMSLogin::loginButtonClicked()
{
    QPushButton *ok = form->buttonBox->button(QDialogButtonBox::Ok);
    // Keeps a second click from starting another attempt while this one runs.
    ok->setEnabled(false);

    LmsLoginService::PluginLoginInput input;
    input.username = form->txtUsername->text();
    input.password = form->txtPassword->text();
    input.securityKey = form->txtSSOkey->text();
    input.save = form->chkSaveCredentials->isChecked();
    input.promptParent = this;
    const LmsLoginOutcome outcome = LmsLoginService::pluginLogin(input, settings, integrator, this);

    // True does not mean the dialog is closed: when no course was found it stays open, so the
    // button has to work again.
    if (LmsLoginDialogs::conclude(this, outcome, settings, variables)) {
        ok->setEnabled(true);
        return;
    }
    if (outcome.kind == LmsLoginOutcome::BlankField) {
        SheetPrompt::tell(this, IUserPrompt::NoIcon, windowTitle(), windowTitle(), outcome.message);
        // Only a missing user name moves the focus; for the other blank fields it stays where it
        // was.
        if (outcome.field == LmsLoginOutcome::UsernameField)
            form->txtUsername->setFocus(Qt::OtherFocusReason);
        ok->setEnabled(true);
    } else if (outcome.kind == LmsLoginOutcome::Refused) {
        SheetPrompt::tell(this, IUserPrompt::NoIcon, QString(), outcome.message);
        ok->setEnabled(true);
    } else if (outcome.kind == LmsLoginOutcome::Declined) {
        // The instructor has just turned down the connection, so no further message follows.
        ok->setEnabled(true);
    }
}

void LMSLogin::cancelButtonClicked()
{
    // Only raises the flag, which makes LmsDialogLogin report failure even if the connector was
    // filled.
    m_bCancelled = true;
}

void LMSLogin::on_link_Clicked(QString pVarLink)
{
    Q_UNUSED(pVarLink)
    LMSConfig config;
    QDialog *help = LmsSignOnHelp::forType(LmsLoginService::typeKey(config), this);
    if (!help)
        return;
    help->setWindowModality(Qt::WindowModal);
    help->exec();
    // Frees the help dialog after use, so repeated clicks do not pile up dialogs.
    help->deleteLater();
}
