/*
 * Shows the poll-result choices held in the settings store and writes them back. retrieveSettings
 * fills the widgets and saveSettings stores what they show, so an edit stays on the page until it
 * is saved. Connections made in the constructor keep the detail fields in step with the chosen
 * chart type. Without a store both methods do nothing.
 */
#include "settings/ui/resultspage.h"

#include "settings/tallyvoxsettings.h"
#include "ui_resultspage.h"

ResultsPage::ResultsPage(TallyvoxSettings *settings, QWidget *parent)
    : QWidget(parent), ui(new Ui::ResultsPage), m_settings(settings)
{
    ui->setupUi(this);
    ui->correctAnswerGroupBox->hide();
    // Each chart's detail is usable only while that chart is chosen.
    connect(ui->histo, &QRadioButton::toggled, ui->histoDetail, &QWidget::setEnabled);
    connect(ui->histo, &QRadioButton::toggled, ui->nBinsLabel, &QWidget::setEnabled);
    connect(ui->barChart, &QRadioButton::toggled, ui->barDetail, &QWidget::setEnabled);
    connect(ui->barChart, &QRadioButton::toggled, ui->nSignificantFigLabel, &QWidget::setEnabled);
    connect(ui->histo, &QRadioButton::toggled, ui->meanStd, &QWidget::setEnabled);
}

ResultsPage::~ResultsPage()
{
    delete ui;
}

void ResultsPage::retrieveSettings()
{
    if (!m_settings)
        return;
    if (m_settings->getChartColor()) {
        ui->color->setChecked(true);
        ui->color->setFocus();
    } else {
        ui->monochrome->setChecked(true);
        ui->monochrome->setFocus();
    }

    // Stored values are offset from list positions: precisions start at 1 and bin counts at 3. A
    // bin count of 5 selects index 2, and saveSettings turns index 2 back into 5, so the lists and
    // both offsets must change together.
    ui->barDetail->setCurrentIndex(int(m_settings->getNumericPrecision()) - 1);
    ui->histoDetail->setCurrentIndex(int(m_settings->getNumBins()) - 3);
    ui->alphaPrecision->setCurrentIndex(int(m_settings->getAlphaPrecision()) - 1);
    ui->meanStd->setChecked(m_settings->getShowMeanAndStd());

    if (m_settings->getChartType()) {
        ui->barChart->setChecked(true);
        // setChecked emits toggled only when the state changes. If the bar chart was checked
        // already, no signal comes, so the histogram's fields are disabled here directly.
        ui->histoDetail->setEnabled(false);
        ui->nBinsLabel->setEnabled(false);
        ui->meanStd->setEnabled(false);
        ui->barChart->setFocus();
    } else {
        ui->histo->setChecked(true);
        ui->barDetail->setEnabled(false);
        ui->nSignificantFigLabel->setEnabled(false);
        ui->histo->setFocus();
    }
}

void ResultsPage::saveSettings()
{
    if (!m_settings)
        return;
    m_settings->setChartColor(ui->color->isChecked());
    m_settings->setNumericPrecision(unsigned(ui->barDetail->currentIndex() + 1));
    m_settings->setNumBins(unsigned(ui->histoDetail->currentIndex() + 3));
    m_settings->setShowMeanAndStd(ui->meanStd->isChecked());
    m_settings->setAlphaPrecision(unsigned(ui->alphaPrecision->currentIndex() + 1));
    m_settings->setChartType(ui->barChart->isChecked());
}

void ResultsPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The reload replaces choices not yet saved with the stored ones.
        retrieveSettings();
    }
    QWidget::changeEvent(event);
}
