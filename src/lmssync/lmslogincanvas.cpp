#include "lmssync/lmslogincanvas.h"

#include "lms/lmsconfig.h"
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
    setFixedSize(size());
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Learning Management System"));
    QPushButton *ok = form->buttonBox->button(QDialogButtonBox::Ok);
    ok->setText(tr("Log In"));
    connect(ok, &QPushButton::clicked, this, &LmsLoginCanvas::loginButtonClicked);
    connect(form->buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            &LmsLoginCanvas::cancelButtonClicked);
    for (QLabel *link : {form->lblWhatIsThis_Auth, form->lblWhatIsThis_Username, form->lblWhatIsThis_SSO})
        connect(link, &QLabel::linkActivated, this, &LmsLoginCanvas::on_link_Clicked);
    connect(form->lblResetToken, &QLabel::linkActivated, this, &LmsLoginCanvas::on_Reset_Token);

    LMSConfig config;
    form->txtUsername->setText(config.getUsername());
    form->txtSSOkey->setText(config.getInstSso());
    form->chkSaveCredentials->setChecked(config.getAutoLogin());
    // The stored token is never shown.
    if (!config.getAdminSso().trimmed().isEmpty()) {
        form->txtAuthToken->setPlainText(LmsLoginService::maskedToken());
        form->txtAuthToken->setEnabled(false);
    }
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
    return !form->txtAuthToken->isEnabled();
}

void LmsLoginCanvas::loginButtonClicked()
{
    m_bCancelled = false;
    QPushButton *ok = form->buttonBox->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);

    LmsLoginService::CanvasLoginInput input;
    input.username = form->txtUsername->text();
    input.token = form->txtAuthToken->toPlainText();
    input.tokenMasked = tokenMasked();
    input.securityKey = form->txtSSOkey->text();
    input.save = form->chkSaveCredentials->isChecked();
    const LmsLoginOutcome outcome = LmsLoginService::canvasLogin(input, settings, integrator, this);

    if (outcome.notWritten)
        LmsLoginDialogs::showNotWritten(this);
    switch (outcome.kind) {
    case LmsLoginOutcome::Unhandled:
        ok->setEnabled(true);
        break;
    case LmsLoginOutcome::BlankField: {
        LmsLoginDialogs::showSheet(this, IUserPrompt::Information, tr("Learning Management System"), QString(),
                                   tr(outcome.message.toUtf8().constData()));
        QWidget *field = outcome.field == LmsLoginOutcome::UsernameField
                             ? static_cast<QWidget *>(form->txtUsername)
                             : outcome.field == LmsLoginOutcome::SecretField ? static_cast<QWidget *>(form->txtAuthToken)
                                                                             : static_cast<QWidget *>(form->txtSSOkey);
        field->setFocus(Qt::OtherFocusReason);
        ok->setEnabled(true);
        break;
    }
    case LmsLoginOutcome::Refused:
        LmsLoginDialogs::showSheet(this, IUserPrompt::Information, tr("Learning Management System"),
                                   outcome.message);
        ok->setEnabled(true);
        break;
    case LmsLoginOutcome::NoCourses:
        LmsLoginDialogs::showNoCourses(this);
        ok->setEnabled(true);
        break;
    case LmsLoginOutcome::PickCourse:
        LmsLoginDialogs::pickCourse(settings, variables, outcome.courses, this);
        close();
        break;
    case LmsLoginOutcome::CourseNotFound:
        LmsLoginDialogs::showCourseNotFound(this);
        close();
        ok->setEnabled(true);
        break;
    case LmsLoginOutcome::CourseConfirmed:
        close();
        break;
    }
}

void LmsLoginCanvas::cancelButtonClicked()
{
    m_bCancelled = true;
}

QString LmsLoginCanvas::helpText(const QString &link)
{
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
    LmsLoginDialogs::showSheet(this, IUserPrompt::Information, tr("Learning Management System"), QString(),
                               helpText(pVarLink));
}

void LmsLoginCanvas::on_Reset_Token(QString pVarLink)
{
    Q_UNUSED(pVarLink)
    form->txtAuthToken->clear();
    form->txtAuthToken->setEnabled(true);
    form->txtAuthToken->setFocus(Qt::OtherFocusReason);
    LMSConfig config;
    config.setAdminSsoKey(QString());
}
