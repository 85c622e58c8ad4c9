/*
 * Shows the export options and keeps the choice as two numbers, the session mode and the points
 * mode. Clicks on the radio buttons set them through the slots, and getUserInputs hands them to
 * the owner. Back, Export and Cancel close the dialog first; Back then triggers an action from the
 * list and Export runs the confirm callback. The public constructor delegates to the protected
 * one, which lets a subclass supply its own action and callback.
 */
#include "reports/exportcustomization.h"

#include "app/actionlist.h"
#include "reports/exportsessiondata.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Key in ActionList::actions of the action that Back triggers for the session export.
const int kExportAction = 31;
}

// The callback holds parent as a bare pointer; parent also owns this dialog, so it is still there
// when the callback runs.
ExportCustomization::ExportCustomization(ExportSessionData *parent, ActionList *actions,
                                         int sessionMode, int pointsMode, QWidget *gradebook)
    : ExportCustomization(parent, actions, sessionMode, pointsMode, gradebook, kExportAction,
                          [parent] { parent->exportButtonClicked(); })
{
}

ExportCustomization::ExportCustomization(QDialog *parent, ActionList *actions, int sessionMode,
                                         int pointsMode, QWidget *gradebook, int backAction,
                                         std::function<void()> confirm)
    : QDialog(parent)
    , m_gradebook(gradebook)
    , m_confirm(std::move(confirm))
    , m_backAction(backAction)
    , m_actions(actions)
    , m_sessionMode(sessionMode)
    , m_pointsMode(pointsMode)
{
    auto *layout = new QVBoxLayout(this);
    m_prompt = new QLabel(this);
    QFont bold = m_prompt->font();
    bold.setBold(true);
    m_prompt->setFont(bold);
    layout->addWidget(m_prompt);

    // Radio buttons exclude each other among siblings, so each set needs its own group box as
    // parent. With one common parent, picking a points option would clear the session option.
    m_sessionsGroup = new QGroupBox(this);
    auto *sessions = new QVBoxLayout(m_sessionsGroup);
    eachSessionButton = new QRadioButton(m_sessionsGroup);
    aggregateButton = new QRadioButton(m_sessionsGroup);
    sessions->addWidget(eachSessionButton);
    sessions->addWidget(aggregateButton);
    layout->addWidget(m_sessionsGroup);

    m_pointsGroup = new QGroupBox(this);
    auto *points = new QVBoxLayout(m_pointsGroup);
    totalButton = new QRadioButton(m_pointsGroup);
    performanceButton = new QRadioButton(m_pointsGroup);
    participationButton = new QRadioButton(m_pointsGroup);
    bothButton = new QRadioButton(m_pointsGroup);
    for (QRadioButton *button : {totalButton, performanceButton, participationButton, bothButton})
        points->addWidget(button);
    layout->addWidget(m_pointsGroup);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto *row = new QHBoxLayout;
    backButton = new QPushButton(this);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    row->addWidget(backButton);
    row->addWidget(buttonBox, 1);
    layout->addLayout(row);

    (sessionMode != 0 ? aggregateButton : eachSessionButton)->setChecked(true);
    // The list order must match the numbers the slots set: mode 2 checks participationButton, as
    // partPointsOnlySelected stores 2. A mode outside 0 to 3 checks nothing, and getUserInputs
    // returns it until the user picks an option.
    const QList<QRadioButton *> pointButtons{totalButton, performanceButton, participationButton, bothButton};
    if (pointsMode >= 0 && pointsMode < pointButtons.size())
        pointButtons.at(pointsMode)->setChecked(true);

    // clicked is emitted for the user's clicks and not by setChecked, so the starting modes come
    // from the constructor arguments alone.
    connect(eachSessionButton, &QRadioButton::clicked, this, &ExportCustomization::eachSessionSelected);
    connect(aggregateButton, &QRadioButton::clicked, this, &ExportCustomization::aggregateSessionSelected);
    connect(totalButton, &QRadioButton::clicked, this, &ExportCustomization::totalPointsSelected);
    connect(performanceButton, &QRadioButton::clicked, this, &ExportCustomization::perfPointsOnlySelected);
    connect(participationButton, &QRadioButton::clicked, this, &ExportCustomization::partPointsOnlySelected);
    connect(bothButton, &QRadioButton::clicked, this, &ExportCustomization::bothPointsSelected);
    connect(backButton, &QPushButton::clicked, this, &ExportCustomization::backButtonClicked);
    // Connected to the buttons themselves, not to the box's accepted and rejected signals; the
    // slots call accept() and reject(), so each runs once per click.
    connect(buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &ExportCustomization::exportButtonClicked);
    connect(buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            &ExportCustomization::cancelButtonClicked);
    // During construction this virtual call reaches only this class's version. A subclass that
    // overrides retranslate() has to call it again in its own constructor.
    retranslate();
}

void ExportCustomization::retranslate()
{
    setWindowTitle(tr("Export Session Data"));
    m_prompt->setText(tr("Customize your exported data."));
    m_sessionsGroup->setTitle(tr("Selected Session(s)"));
    eachSessionButton->setText(tr("Each session is a separate entry"));
    aggregateButton->setText(tr("Aggregate sessions together as a single entry"));
    m_pointsGroup->setTitle(tr("Points Exported"));
    totalButton->setText(tr("Total points"));
    performanceButton->setText(tr("Performance points only"));
    participationButton->setText(tr("Participation points only"));
    bothButton->setText(tr("Both performance points and participation points\nas separate entries"));
    backButton->setText(tr("Back"));
    buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Export"));
}

// The four column flags are set to true whatever the user chose; only the two modes vary.
void ExportCustomization::getUserInputs(bool &lastName, bool &firstName, bool &studentId,
                                        bool &remoteId, int &sessionMode, int &pointsMode) const
{
    lastName = firstName = studentId = remoteId = true;
    sessionMode = m_sessionMode;
    pointsMode = m_pointsMode;
}

// The dialog is closed and the gradebook enabled before the action runs, so whatever the action
// opens does not meet this dialog still on screen. Without a list, or with no action under the
// key, Back only closes.
void ExportCustomization::backButtonClicked()
{
    reject();
    if (m_gradebook)
        m_gradebook->setEnabled(true);
    if (m_actions && m_actions->actions.value(m_backAction))
        m_actions->actions.value(m_backAction)->trigger();
}

void ExportCustomization::exportButtonClicked()
{
    accept();
    // Hiding a visible dialog already does this through hideEvent; the call here also covers the
    // slot being invoked while the dialog is not shown, when no hide event comes.
    if (m_gradebook)
        m_gradebook->setEnabled(true);
    // Runs last, when the choice is final and the dialog closed. The callback must not be empty,
    // since calling an empty std::function throws.
    m_confirm();
}

// Enabling the gradebook is left to hideEvent, which reject() brings about on a visible dialog.
void ExportCustomization::cancelButtonClicked()
{
    reject();
}

void ExportCustomization::hideEvent(QHideEvent *event)
{
    // Escape and the close button hide the dialog without the handlers above.
    if (m_gradebook)
        m_gradebook->setEnabled(true);
    QDialog::hideEvent(event);
}

// Qt sends LanguageChange when a translator is installed or removed. Here, unlike in the
// constructor, the call reaches a subclass's retranslate(), so its texts change as well.
void ExportCustomization::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
