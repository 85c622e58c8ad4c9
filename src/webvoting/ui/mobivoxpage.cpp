/*
 * Shows the registration held by the manager and lets one button lead either to the registration
 * dialog or to a warning. Which of the two opens depends on how the button's signal is wired at
 * that moment, not on a stored flag. The labels are refilled on each show and after an accepted
 * dialog. The red alert is kept as untranslated source text, so that it can be translated anew
 * when the language changes.
 */
#include "webvoting/ui/mobivoxpage.h"

#include "settings/ui/settingswidget.h"
#include "webvoting/mobivoxmanager.h"
#include "webvoting/ui/onlypollingwarning.h"
#include "ui_mobivoxpage.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace {
// Only marked for translation here, not translated. The context given must be the one
// retranslate() looks up, or the lookup finds nothing and the English text stays.
const char* const kServerAlert =
    QT_TRANSLATE_NOOP("MobivoxPage", "Unable to sync with Mobivox server. Information shown may not be up-to-date.");
}

MobivoxPage::MobivoxPage(TallyvoxSettings* settings, MobivoxManager* manager, SettingsWidget* parent)
    : QWidget(parent)
    , ui(new Ui::MobivoxPage)
    , m_window(parent)
    , m_settings(settings)
    , m_manager(manager)
{
    ui->setupUi(this);
    QFont small(font());
    small.setPointSize(font().pointSize() - 3);
    ui->editInfoLabel->setFont(small);
    ui->warningLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->warningLabel->setStyleSheet(QStringLiteral("color: red;"));
    ui->warningLabel->clear();
    m_alertText.clear();
    ui->Edit->setFocus(Qt::OtherFocusReason);
    connect(ui->Edit, &QToolButton::clicked, this, &MobivoxPage::showMobivoxSettings);
}

MobivoxPage::~MobivoxPage()
{
    delete ui;
}

void MobivoxPage::enableModificationToServer(const bool& allowed)
{
    // Each switch replaces the wiring, so a click never opens both, or one twice.
    disconnect(ui->Edit, &QToolButton::clicked, this, nullptr);
    if (allowed)
        connect(ui->Edit, &QToolButton::clicked, this, &MobivoxPage::showMobivoxSettings);
    else
        connect(ui->Edit, &QToolButton::clicked, this, &MobivoxPage::showAlert);
}

void MobivoxPage::updateValues()
{
    // Without a manager these defaults stand, and the page reads as not registered.
    bool enabled = false;
    QString first, middle, last, zip, school;
    if (m_manager) {
        enabled = m_manager->getMobivoxEnabled();
        m_manager->getMobivoxInfoInstr(first, middle, last);
        m_manager->getMobivoxInfoSchool(zip, school);
    }
    if (enabled) {
        ui->mobivoxEnabled->setText(tr("Allowed"));
        ui->InstrName->setText(first + QLatin1Char(' ') + middle + QLatin1Char(' ') + last);
        ui->ZIP->setText(zip);
        ui->SchoolName->setText(school);
    } else {
        ui->mobivoxEnabled->setText(tr("Not Allowed"));
        ui->InstrName->setText(tr("[Not Yet Registered]"));
        ui->ZIP->setText(tr("[Not Yet Registered]"));
        ui->SchoolName->setText(tr("[Not Yet Registered]"));
    }
}

void MobivoxPage::showServerAlert(const bool& show)
{
    // An empty m_alertText means no alert; otherwise it holds the English source, never a
    // translation.
    m_alertText = show ? QString::fromLatin1(kServerAlert) : QString();
    retranslate();
}

void MobivoxPage::showMobivoxSettings()
{
    // The call blocks until the dialog closes. A cancelled dialog returns false and the labels
    // stay as they are.
    if (m_manager && m_manager->showSettings(this))
        updateValues();
}

void MobivoxPage::showAlert()
{
    // The page is the parent for placement and modality, but the pointer owns the dialog: it is
    // destroyed on return and takes itself off the parent's child list.
    std::unique_ptr<OnlyPollingWarning> warning(new OnlyPollingWarning(this));
    warning->exec();
}

void MobivoxPage::showEvent(QShowEvent* event)
{
    updateValues();
    QWidget::showEvent(event);
}

void MobivoxPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The form's own texts are set first; the alert is not among them and is put back from its
        // source afterwards.
        ui->retranslateUi(this);
        retranslate();
    }
    QWidget::changeEvent(event);
}

void MobivoxPage::retranslate()
{
    ui->warningLabel->setText(m_alertText.isEmpty()
                                  ? QString()
                                  : QCoreApplication::translate("MobivoxPage", m_alertText.toUtf8().constData()));
}
