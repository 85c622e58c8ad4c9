/*
 * Converts scoring settings between stored numbers and text in the default locale.
 * retrieveSettings formats the points and saveSettings parses them again, while the validators
 * limit what can be typed. The state of the session cap passes through showMax, whether the user
 * toggles the box or the store is loaded. Without a store neither loading nor saving does
 * anything.
 */
#include "settings/ui/scoringpage.h"

#include "settings/tallyvoxsettings.h"
#include "ui_scoringpage.h"

#include <QDoubleValidator>
#include <QLocale>

namespace {
// Gives two decimals with the locale's separator: 1.5 becomes "1.50" in English and "1,50" in
// German. pointsOf reads with the same default locale, so the two must stay paired.
QString pointsText(float points)
{
    return QLocale().toString(double(points), 'f', 2);
}

float pointsOf(const QString &text)
{
    // A text that is no number in the locale counts as 0.
    return QLocale().toFloat(text);
}
} // namespace

ScoringPage::ScoringPage(TallyvoxSettings *settings, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ScoringPage)
    , m_settings(settings)
    , m_pointsValidator(new QDoubleValidator(0.0, 1000.0, 2, this))
    , m_maxValidator(new QDoubleValidator(1.0, 1000.0, 2, this))
{
    m_pointsValidator->setNotation(QDoubleValidator::StandardNotation);
    m_maxValidator->setNotation(QDoubleValidator::StandardNotation);
    ui->setupUi(this);

    QFont small(font());
    small.setPointSize(font().pointSize() - 3);
    ui->labelParticipation->setFont(small);
    ui->labelPerformance->setFont(small);

    // Three fields share one validator for 0 to 1000, while the cap has its own that starts at 1.
    // Both are children of the page, which deletes them.
    ui->ParticipationPoints->setValidator(m_pointsValidator);
    ui->PerformanceParticipation->setValidator(m_pointsValidator);
    ui->PerformanceScore->setValidator(m_pointsValidator);
    ui->MaxPoints->setValidator(m_maxValidator);

    // The connection below reports later changes only, so the box's initial state is applied here.
    if (!ui->SessionPoints->isChecked())
        ui->MaxPoints->setEnabled(false);
    connect(ui->SessionPoints, &QCheckBox::toggled, this, &ScoringPage::showMax);
}

ScoringPage::~ScoringPage()
{
    delete ui;
}

void ScoringPage::showMax(bool flag)
{
    // When the call comes from the box's own toggled signal, this sets the state it already has
    // and emits nothing, so the slot does not call itself again.
    ui->SessionPoints->setChecked(flag);
    ui->MaxPoints->setEnabled(flag);
    ui->MaxPoints->setStyleSheet(flag ? QStringLiteral("color: black") : QStringLiteral("color: grey"));
}

void ScoringPage::retrieveSettings()
{
    if (!m_settings)
        return;
    ui->ParticipationPoints->setText(pointsText(m_settings->getParticipationScore()));
    ui->PerformanceParticipation->setText(pointsText(m_settings->getPerformanceParticipation()));
    ui->PerformanceScore->setText(pointsText(m_settings->getPerformanceScore()));
    ui->MinAnswer->setCurrentIndex(int(m_settings->getParticipationRequirementSett()));
    const bool capped = m_settings->getSessionPoints();
    ui->SessionPoints->setChecked(capped);
    // Called directly because setChecked emits no signal when the box already has the stored
    // state.
    showMax(capped);
    ui->MaxPoints->setText(pointsText(m_settings->getMaxPoints()));
}

void ScoringPage::saveSettings()
{
    if (!m_settings)
        return;
    m_settings->setParticipationScore(pointsOf(ui->ParticipationPoints->text()));
    m_settings->setParticipationRequirementFromSett(unsigned(ui->MinAnswer->currentIndex()));
    m_settings->setPerformanceParticipation(pointsOf(ui->PerformanceParticipation->text()));
    m_settings->setPerformanceScore(pointsOf(ui->PerformanceScore->text()));
    m_settings->setSessionPoints(ui->SessionPoints->isChecked());
    m_settings->setMaxPoints(pointsOf(ui->MaxPoints->text()));
}

void ScoringPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // A new language may come with another default locale, whose
        // decimal separator the fields must accept.
        m_pointsValidator->setLocale(QLocale());
        m_maxValidator->setLocale(QLocale());
        ui->retranslateUi(this);
        // Rewrites the fields in the new locale, so that 2.5 changes from "2.50" to "2,50" where a
        // comma is the separator.
        retrieveSettings();
    }
    QWidget::changeEvent(event);
}
