/*
 * Loads and saves the poll timer and the toolbar size. One stored number carries both timer modes:
 * 0 means counting up, and anything else is the count-down in seconds, which TimerText turns into
 * the text of the combo box and back. saveSettings() also restyles the toolbar when there is one,
 * while resetClicked() acts at once through a signal of the settings.
 */
#include "settings/ui/pollingpage.h"

#include "settings/tallyvoxsettings.h"
#include "settings/timertext.h"
#include "settings/itoolbarstyleswitch.h"
#include "ui_pollingpage.h"

#include <QLineEdit>
#include <QRegExpValidator>

PollingPage::PollingPage(TallyvoxSettings *settings, IToolbarStyleSwitch *toolbar, QWidget *parent)
    : QWidget(parent)
    , m_timerValidator(new QRegExpValidator(TimerText::pattern(), this))
    , m_settings(settings)
    , m_toolbar(toolbar)
    , ui(new Ui::PollingPage)
{
    ui->setupUi(this);
    ui->timerComboBox->setValidator(m_timerValidator);
    connect(ui->countDown, &QRadioButton::toggled, ui->timerComboBox, &QWidget::setEnabled);
    connect(ui->reset, &QPushButton::clicked, this, &PollingPage::resetClicked);
}

PollingPage::~PollingPage()
{
    delete ui;
}

void PollingPage::retrieveSettings()
{
    if (!m_settings)
        return;
    const unsigned int seconds = m_settings->getTimerTime();
    if (seconds != 0) {
        ui->countDown->setChecked(true);
        ui->countDown->setFocus();
        ui->timerComboBox->setEditText(TimerText::format(seconds));
    } else {
        ui->countUp->setChecked(true);
        ui->countUp->setFocus();
    }
    // The toggled connection does nothing if countDown was already unchecked, so the combo box is
    // disabled here.
    if (ui->countUp->isChecked())
        ui->timerComboBox->setEnabled(false);
    ui->toolbar->setCurrentIndex(m_settings->getToolBarSize() ? 1 : 0);
}

void PollingPage::saveSettings()
{
    if (!m_settings)
        return;
    // countDownSeconds() gives at least 1, so an empty count-down text is stored as 1 and not as
    // the 0 that means counting up.
    if (ui->countUp->isChecked())
        m_settings->setTimerTime(0u);
    else if (ui->countDown->isChecked())
        m_settings->setTimerTime(TimerText::countDownSeconds(ui->timerComboBox->currentText()));

    const bool normal = ui->toolbar->currentIndex() == 1;
    if (m_toolbar) {
        if (normal)
            m_toolbar->switchNormalStyle();
        else
            m_toolbar->switchSmallStyle();
    }
    m_settings->setToolBarSize(normal);
}

void PollingPage::resetClicked()
{
    if (m_settings)
        m_settings->emitSignalToMoveToolBar();
}

void PollingPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retrieveSettings();
    }
    QWidget::changeEvent(event);
}
