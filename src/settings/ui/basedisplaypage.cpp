/*
 * Moves the base display choices between the form's widgets and TallyvoxSettings. Three button
 * groups give the radio buttons the ids that are stored, so saving reads checkedId() and loading
 * checks the matching button. retrieveSettings() fills the widgets and saveSettings() writes them
 * back; edits in between stay in the widgets. The combo box of the alternation period follows the
 * mc_both button through showMcDetail().
 */
#include "settings/ui/basedisplaypage.h"

#include "settings/tallyvoxsettings.h"
#include "ui_basedisplaypage.h"

#include <QButtonGroup>

BaseDisplayPage::BaseDisplayPage(TallyvoxSettings *settings, QWidget *parent)
    : QWidget(parent), ui(new Ui::BaseDisplayPage), m_settings(settings)
{
    ui->setupUi(this);

    auto *mc = new QButtonGroup(this);
    mc->setObjectName(QStringLiteral("Mc"));
    mc->addButton(ui->mc_num, 0);
    mc->addButton(ui->mc_perc, 1);
    mc->addButton(ui->mc_both, 2);
    auto *num = new QButtonGroup(this);
    num->setObjectName(QStringLiteral("numBtnGrp"));
    num->addButton(ui->num_num, 0);
    num->addButton(ui->num_perc, 1);
    auto *alpha = new QButtonGroup(this);
    alpha->setObjectName(QStringLiteral("alphaBtnGrp"));
    alpha->addButton(ui->alpha_num, 0);
    alpha->addButton(ui->alpha_perc, 1);
    m_mc = mc;
    m_num = num;
    m_alpha = alpha;

    // toggled fires only on a change, so the state the form starts with is applied by hand here.
    if (!ui->mc_both->isChecked())
        showMcDetail(false);
    connect(ui->mc_both, &QRadioButton::toggled, this, &BaseDisplayPage::showMcDetail);
}

BaseDisplayPage::~BaseDisplayPage()
{
    // Ui::BaseDisplayPage only holds pointers; the widgets themselves are children of the page and
    // go with it.
    delete ui;
}

void BaseDisplayPage::showMcDetail(bool flag)
{
    ui->mc_detail->setStyleSheet(flag ? QStringLiteral("color: black") : QStringLiteral("color: grey"));
    ui->mc_detail->setEnabled(flag);
}

void BaseDisplayPage::retrieveSettings()
{
    if (!m_settings) {
        setDefaultValues();
        return;
    }

    // The period is loaded whatever the display, so that choosing the
    // alternating display later shows the stored period.
    const unsigned int period = m_settings->getMcDetail();
    // Positions 0, 1 and 2 stand for periods 2, 5 and 10, as in saveSettings(). Another stored
    // value, such as 7, shows position 0.
    ui->mc_detail->setCurrentIndex(period == 10 ? 2 : period == 5 ? 1 : 0);
    switch (m_settings->getMcBaseDisplay()) {
    case 0:
        ui->mc_num->setChecked(true);
        ui->mc_num->setFocus();
        // Called directly because mc_both emits no toggled signal when it was already unchecked.
        showMcDetail(false);
        break;
    case 1:
        ui->mc_perc->setChecked(true);
        ui->mc_perc->setFocus();
        showMcDetail(false);
        break;
    case 2:
        ui->mc_both->setChecked(true);
        ui->mc_both->setFocus();
        showMcDetail(true);
        break;
    // An unknown value leaves the radio buttons and the state of the period combo box as they
    // were.
    default:
        break;
    }

    if (m_settings->getNumBaseDisplay())
        ui->num_perc->setChecked(true);
    else
        ui->num_num->setChecked(true);
    ui->num_sec->setCurrentIndex(int(m_settings->getNumSecIdx()));
    ui->num_top->setCurrentIndex(int(m_settings->getNumTopIdx()));

    if (m_settings->getAlphaBaseDisplay())
        ui->alpha_perc->setChecked(true);
    else
        ui->alpha_num->setChecked(true);
    ui->alpha_sec->setCurrentIndex(int(m_settings->getAlphaSecIdx()));
    ui->alpha_top->setCurrentIndex(int(m_settings->getAlphaTopIdx()));

    // Only multiple-choice polls are offered: the other two have nothing to set.
    const bool mcOnly = m_settings->getMcPollingOnly();
    // Hiding does not stop loading or saving: the values of both groups are still read above and
    // written by saveSettings().
    ui->NumGroupBox->setVisible(!mcOnly);
    ui->AlphaGroupBox->setVisible(!mcOnly);
}

void BaseDisplayPage::saveSettings()
{
    if (!m_settings)
        return;
    const int mcId = m_mc->checkedId();
    const int position = ui->mc_detail->currentIndex();
    if (mcId == 2) {
        m_settings->setMcBaseDisplay(2);
        m_settings->setMcDetail(position == 2 ? 10u : position == 1 ? 5u : 2u);
    } else {
        // checkedId() is -1 when no button is checked, and that is stored as 0, like mc_num. The
        // period goes back to 5 whenever the display does not alternate, whatever the combo box
        // shows.
        m_settings->setMcBaseDisplay(mcId == 1 ? 1u : 0u);
        m_settings->setMcDetail(5u);
    }

    m_settings->setNumBaseDisplayIdx(unsigned(m_num->checkedId()));
    m_settings->setNumSecIdx(unsigned(ui->num_sec->currentIndex()));
    m_settings->setNumTopIdx(unsigned(ui->num_top->currentIndex()));
    m_settings->setAlphaBaseDisplayIdx(unsigned(m_alpha->checkedId()));
    m_settings->setAlphaSecIdx(unsigned(ui->alpha_sec->currentIndex()));
    m_settings->setAlphaTopIdx(unsigned(ui->alpha_top->currentIndex()));
}

void BaseDisplayPage::setDefaultValues()
{
    ui->mc_perc->setChecked(true);
    ui->mc_detail->setCurrentIndex(0);
    showMcDetail(false);
    ui->num_num->setChecked(true);
    ui->num_sec->setCurrentIndex(1);
    ui->num_top->setCurrentIndex(1);
    ui->alpha_num->setChecked(true);
    ui->alpha_sec->setCurrentIndex(1);
    ui->alpha_top->setCurrentIndex(1);
}

void BaseDisplayPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retrieveSettings();
    }
    QWidget::changeEvent(event);
}
