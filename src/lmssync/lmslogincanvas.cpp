/*
 * Shows the Canvas login form, passes its fields to LmsLoginService::canvasLogin and reacts to the
 * outcome. A stored token appears only as a mask in a disabled field, and that disabled state
 * tells the service to use the stored token in place of the text. Reset Token unlocks the field
 * and erases the stored value. Cancel also reaches into a running attempt, whose connector is
 * created as a child of this dialog.
 */
#include "lmssync/lmslogincanvas.h"
#include "gradebook/sheetprompt.h"

#include "lms/lmsconfig.h"
#include "lms/lmsintegrator.h"
#include "lmssync/lmslogindialogs.h"
#include "lmssync/lmsloginservice.h"
#include "ui_lmslogincanvas.h"

#include <QPushButton>

LmsLoginCanvas::LmsLoginCanvas(TallyvoxSettings *settings, TallyvoxVariables *variables, LMSIntegrator *integrator,
                               QWidget *parent)
    : QDialog(parent)
    , form(new Ui::LmsLoginCanvas)
    , variables(variables)
    , settings(settings)
    , integrator(integrator)
{
    form->setupUi(this);
    LmsLoginDialogs::fitLabelColumn({form->label_2, form->label_3, form->lblSsoKeyMessage});
    LmsLoginDialogs::fitPlacedForm(this);
    // The size is locked only after the form was fitted; the other way round the dialog could no
    // longer grow to hold its texts.
    setFixedSize(size());
    LmsLoginDialogs::wireLoginButtons(this, form->buttonBox, tr("Learning Management System"), tr("Log In"));
    for (QLabel *link : {form->lblWhatIsThis_Auth, form->lblWhatIsThis_Username, form->lblWhatIsThis_SSO})
        connect(link, &QLabel::linkActivated, this, &LmsLoginCanvas::on_link_Clicked);
    connect(form->lblResetToken, &QLabel::linkActivated, this, &LmsLoginCanvas::on_Reset_Token);

    LMSConfig config;
    form->txtUsername->setText(config.getUsername());
    form->txtSSOkey->setText(config.getInstSso());
    form->chkSaveCredentials->setChecked(config.getAutoLogin());
    // The stored token is never shown.
    if (!config.getAdminSso().trimmed().isEmpty()) {
        // Mask and disabled state belong together: tokenMasked() looks at the state, not at the
        // text.
        form->txtAuthToken->setPlainText(LmsLoginService::maskedToken());
        form->txtAuthToken->setEnabled(false);
    }
    // Comes after the stored auto-login value is applied, so a hidden box is left unchecked and
    // the login will clear the stored credentials.
    if (!config.config_GetShowSavePasswordOptionSetting()) {
        form->chkSaveCredentials->setChecked(false);
        form->chkSaveCredentials->setVisible(false);
    }
}

LmsLoginCanvas::~LmsLoginCanvas()
{
    delete form;
}

bool LmsLoginCanvas::tokenMasked() const
{
    // The enabled state is the only record that the field shows the mask. Disabling the field for
    // another reason, for instance during a login, would make canvasLogin ignore a typed token and
    // take the stored one.
    return !form->txtAuthToken->isEnabled();
}

void LmsLoginCanvas::loginButtonClicked()
{
    // Drops a cancel left from an earlier try, which would otherwise make the caller treat a
    // successful login as cancelled.
    m_bCancelled = false;
    QPushButton *ok = form->buttonBox->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);

    LmsLoginService::CanvasLoginInput input;
    input.username = form->txtUsername->text();
    input.token = form->txtAuthToken->toPlainText();
    // Read together with the text above: when this is true the text is just the mask and
    // canvasLogin does not use it.
    input.tokenMasked = tokenMasked();
    input.securityKey = form->txtSSOkey->text();
    input.save = form->chkSaveCredentials->isChecked();
    input.promptParent = this;
    const LmsLoginOutcome outcome = LmsLoginService::canvasLogin(input, settings, integrator, this);

    // Also true when no course was found, where the dialog stays open for another try and needs
    // its button back.
    if (LmsLoginDialogs::conclude(this, outcome, settings, variables)) {
        ok->setEnabled(true);
        return;
    }
    if (outcome.kind == LmsLoginOutcome::BlankField) {
        SheetPrompt::tell(this, IUserPrompt::Information, tr("Learning Management System"), QString(),
                                   tr(outcome.message.toUtf8().constData()));
        // The security key field is the default, so a blank key needs no test of its own below.
        QWidget *field = form->txtSSOkey;
        if (outcome.field == LmsLoginOutcome::UsernameField)
            field = form->txtUsername;
        else if (outcome.field == LmsLoginOutcome::SecretField)
            field = form->txtAuthToken;
        field->setFocus(Qt::OtherFocusReason);
    } else if (outcome.kind == LmsLoginOutcome::Refused) {
        SheetPrompt::tell(this, IUserPrompt::Information, tr("Learning Management System"),
                                   outcome.message);
    }
    // Reached for a declined connection too, which gets no message because the instructor has just
    // answered that question.
    ok->setEnabled(true);
}

void LmsLoginCanvas::cancelButtonClicked()
{
    m_bCancelled = true;
    // A login under way (its connector is this dialog's child) reads nothing
    // more and stores nothing.
    for (LMSIntegrator *attempt : findChildren<LMSIntegrator *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The caller's connector could be a direct child as well, so it is left out. canvasLogin
        // looks at the flag once verifyCredentials returns and leaves before it writes the token,
        // user name or security key.
        if (attempt != integrator)
            attempt->setAbortRequested(true);
    }
}

QString LmsLoginCanvas::helpText(const QString &link)
{
    // Compares only the end of the link, ignoring case: a target such as "help/Token" gets the
    // token text. A target that ends in neither word falls through to the security key text.
    if (link.endsWith(QLatin1String("token"), Qt::CaseInsensitive))
        return tr("The first time you use Tallyvox integrate, you must enter an authentication token from Canvas. "
                  "Log into Canvas, choose your course, click on Tallyvox, then Tallyvox Authentication Token and "
                  "follow the instructions to generate the token. Copy and paste this token into the integrate "
                  "login screen.");
    if (link.endsWith(QLatin1String("username"), Qt::CaseInsensitive))
        return tr("Your login ID is the e-mail address you have associated with your Canvas account.");
    return tr("To create or find your security key, log into your Canvas account, select your course and click "
              "\"Tallyvox\" from the left navigation.  Next, choose \"Tallyvox Security Key\" to create your "
              "security key.");
}

void LmsLoginCanvas::on_link_Clicked(QString pVarLink)
{
    SheetPrompt::tell(this, IUserPrompt::Information, tr("Learning Management System"), QString(),
                               helpText(pVarLink));
}

void LmsLoginCanvas::on_Reset_Token(QString pVarLink)
{
    Q_UNUSED(pVarLink)
    form->txtAuthToken->clear();
    // Enabling the field also turns tokenMasked() false, so the next login sends what is typed
    // here.
    form->txtAuthToken->setEnabled(true);
    form->txtAuthToken->setFocus(Qt::OtherFocusReason);
    LMSConfig config;
    // The stored token goes at once, not at Log In; cancelling the dialog afterwards does not
    // bring it back.
    config.setAdminSsoKey(QString());
}
