/*
 * Edits the roll-call display options as radio buttons and one number field. The constructor gives
 * the buttons their ids and sets starting choices, retrieveSettings replaces these with the stored
 * values, and saveSettings writes the page back. Without a store the starting choices stay on show
 * and saving reports success.
 */
#include "settings/ui/rollcallregistrationpage.h"

#include "settings/tallyvoxsettings.h"
#include "ui_rollcallregistrationpage.h"

#include <QRegExpValidator>

RollCallRegistrationPage::RollCallRegistrationPage(TallyvoxSettings *settings, QWidget *parent)
    : QWidget(parent), ui(new Ui::RollCallRegistrationPage), m_settings(settings)
{
    ui->setupUi(this);

    QFont small(font());
    small.setPointSize(font().pointSize() - 3);
    ui->secondsLabel->setFont(small);

    // The ids are the values of the display setting.
    ui->infoDisplayed->setId(ui->name, 1);
    ui->infoDisplayed->setId(ui->studentID, 2);
    ui->infoDisplayed->setId(ui->nameAndID, 3);

    // One to three digits limit the entry to 0 to 999. The field is the validator's parent and so
    // deletes it.
    ui->seconds->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]{1,3}")), ui->seconds));

    ui->name->setChecked(true);
    ui->seconds->setText(QStringLiteral("30"));
    ui->holdStudent->setChecked(true);
}

RollCallRegistrationPage::~RollCallRegistrationPage()
{
    delete ui;
}

void RollCallRegistrationPage::retrieveSettings()
{
    if (!m_settings)
        return;
    // A stored value other than 1, 2 or 3 has no button; the current choice then stays checked.
    if (QAbstractButton *button = ui->infoDisplayed->button(m_settings->getLMSRegStudentsDetails()))
        button->setChecked(true);
    ui->seconds->setText(QString::number(m_settings->getLMSRegSeconds()));
    if (m_settings->getLMSRegStudentsDrop())
        ui->dropStudent->setChecked(true);
    else
        ui->holdStudent->setChecked(true);
}

bool RollCallRegistrationPage::saveSettings()
{
    if (!m_settings)
        return true;
    m_settings->setLMSRegFlags(ui->infoDisplayed->checkedId());
    // An emptied field is stored as 0, because toInt gives 0 for a text without a number.
    m_settings->setLMSRegSeconds(ui->seconds->text().toInt());
    m_settings->setLMSRegStudentsDrop(ui->dropStudent->isChecked());
    return true;
}

void RollCallRegistrationPage::retranslate()
{
    retrieveSettings();
}

void RollCallRegistrationPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retrieveSettings();
    }
    QWidget::changeEvent(event);
}
