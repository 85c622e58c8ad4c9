/*
 * Lets the user edit the scoring of one stored session, with SessionScoringValues doing the
 * reading, checking and writing. The constructor builds the form, finds the session, connects the
 * fields and then calls retrieveSettings() to fill them. From then on each text change or tick
 * runs updateDoneButton(), which enables Done while the fields in use parse, and the two
 * performance fields also refresh the total. saveSettings() parses everything again into a new set
 * of values and closes the dialog once they are written. A language change sets the texts anew and
 * reloads the stored values.
 */
#include "gradebook/sessionviewscoring.h"

#include "foundation/iuserprompt.h"
#include "gradebook/sessionscoringvalues.h"
#include "gradebook/writefailedbox.h"
#include "records/clslectures.h"
#include "records/clssession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Numbers are shown with 2 decimals in the default locale: 0.5 reads "0.50" where the decimal sign
// is a point.
QString shown(double value)
{
    return QLocale().toString(value, 'f', 2);
}

// A field's number, 0 when it holds none.
double numberIn(const QLineEdit *field)
{
    return QLocale().toDouble(field->text().trimmed());
}

} // namespace

SessionViewScoring::SessionViewScoring(const QString &courseName, TallyvoxSettings *settings, clsLectures *lectures,
                                       int sessionIndex, bool updateGradebook, QWidget *parent)
    : QDialog(parent)
    , m_courseName(courseName)
    , m_settings(settings)
    , m_lectures(lectures)
    , m_sessionIndex(sessionIndex)
    , m_updateGradebook(updateGradebook)
{
    buildForm();
    // One validator, owned by the dialog, serves all four fields. It lets unfinished text such as
    // an empty field stand, which is why updateDoneButton() still parses them.
    m_validator = new QDoubleValidator(0, SessionScoringValues::maximumValue, SessionScoringValues::decimals, this);
    m_validator->setNotation(QDoubleValidator::StandardNotation);
    for (QLineEdit *field : {m_partPoints, m_pointsForResponding, m_correctAnswerPoints, m_maxPoints})
        field->setValidator(m_validator);
    // An index outside the list leaves m_session null; the fields then stay unfilled and Done
    // stays disabled.
    if (m_lectures && m_sessionIndex >= 0 && m_sessionIndex < m_lectures->sessionList.size())
        m_session = m_lectures->sessionList.at(m_sessionIndex);
    m_requirement->addItems(SessionScoringValues::requirementDisplayTexts());
    // Null until here, so the retranslateForm() call inside buildForm() skips the button, and
    // changeEvent() can tell that the form is not finished.
    m_done = m_buttonBox->button(QDialogButtonBox::Ok);
    m_done->setText(tr("Done"));
    // Needed for a dialog without a session: retrieveSettings() then returns before it calls
    // showMax().
    if (!m_limitTotal->isChecked())
        m_maxPoints->setEnabled(false);

    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_limitTotal, &QCheckBox::toggled, this, &SessionViewScoring::showMax);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &SessionViewScoring::saveSettings);
    connect(m_pointsForResponding, &QLineEdit::textChanged, this, &SessionViewScoring::pointsForRespondingChanged);
    connect(m_correctAnswerPoints, &QLineEdit::textChanged, this, &SessionViewScoring::correctAnswerPointsChanged);
    for (QLineEdit *field : {m_partPoints, m_maxPoints})
        connect(field, &QLineEdit::textChanged, this, &SessionViewScoring::updateDoneButton);
    // Comes last, since it fills fields whose signals must already reach updateTotal() and
    // updateDoneButton().
    retrieveSettings();
}

SessionViewScoring::~SessionViewScoring() = default;

void SessionViewScoring::buildForm()
{
    setObjectName(QStringLiteral("SessionViewScoring"));
    resize(621, 453);
    auto *layout = new QVBoxLayout(this);

    m_groupBox = new QGroupBox(this);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    m_groupBox->setMaximumHeight(160);
    auto *participation = new QGridLayout(m_groupBox);
    m_label = new QLabel(m_groupBox);
    m_label->setObjectName(QStringLiteral("label"));
    m_partPoints = new QLineEdit(m_groupBox);
    m_partPoints->setObjectName(QStringLiteral("partPoints"));
    m_partPoints->setFixedWidth(80);
    m_label3 = new QLabel(m_groupBox);
    m_label3->setObjectName(QStringLiteral("label_3"));
    m_label2 = new QLabel(m_groupBox);
    m_label2->setObjectName(QStringLiteral("label_2"));
    m_requirement = new QComboBox(m_groupBox);
    m_requirement->setObjectName(QStringLiteral("cmbPartRequirement"));
    m_requirement->setMinimumWidth(130);
    m_note = new QLabel(m_groupBox);
    m_note->setObjectName(QStringLiteral("part_points_note"));
    QFont small = m_note->font();
    small.setPointSize(11);
    m_note->setFont(small);
    auto *sentence = new QHBoxLayout;
    sentence->addWidget(m_label);
    sentence->addWidget(m_partPoints);
    sentence->addWidget(m_label3);
    sentence->addStretch();
    auto *respond = new QHBoxLayout;
    respond->addWidget(m_label2);
    respond->addWidget(m_requirement);
    respond->addStretch();
    participation->addLayout(sentence, 0, 0);
    participation->addLayout(respond, 1, 0);
    participation->addWidget(m_note, 2, 0);
    layout->addWidget(m_groupBox);

    m_perfGroupBox = new QGroupBox(this);
    m_perfGroupBox->setObjectName(QStringLiteral("perfGroupBox"));
    auto *performance = new QGridLayout(m_perfGroupBox);
    // A margin of -1 keeps the style's own value, so just the bottom one is fixed.
    performance->setContentsMargins(-1, -1, -1, 24);
    m_pointsForResponding = new QLineEdit(m_perfGroupBox);
    m_pointsForResponding->setObjectName(QStringLiteral("pointsForResponding"));
    m_pointsForResponding->setFixedWidth(80);
    m_respondingLabel = new QLabel(m_perfGroupBox);
    m_respondingLabel->setObjectName(QStringLiteral("respondingLabel1"));
    m_correctAnswerPoints = new QLineEdit(m_perfGroupBox);
    m_correctAnswerPoints->setObjectName(QStringLiteral("correctAnswerPoints"));
    m_correctAnswerPoints->setFixedWidth(80);
    m_correctLabel = new QLabel(m_perfGroupBox);
    m_correctLabel->setObjectName(QStringLiteral("label_6"));
    auto *line = new QFrame(m_perfGroupBox);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_totalPoints = new QLabel(m_perfGroupBox);
    m_totalPoints->setObjectName(QStringLiteral("totalPoints"));
    m_totalPoints->setFixedWidth(80);
    m_totalLabel = new QLabel(m_perfGroupBox);
    m_totalLabel->setObjectName(QStringLiteral("label_8"));
    performance->addWidget(m_pointsForResponding, 0, 0);
    performance->addWidget(m_respondingLabel, 0, 1);
    performance->addWidget(m_correctAnswerPoints, 1, 0);
    performance->addWidget(m_correctLabel, 1, 1);
    performance->addWidget(line, 2, 0, 1, 2);
    performance->addWidget(m_totalPoints, 3, 0);
    performance->addWidget(m_totalLabel, 3, 1);
    performance->setColumnStretch(1, 1);
    layout->addWidget(m_perfGroupBox);

    auto *capRow = new QHBoxLayout;
    m_limitTotal = new QCheckBox(this);
    m_limitTotal->setObjectName(QStringLiteral("limitTotal"));
    m_maxPoints = new QLineEdit(this);
    m_maxPoints->setObjectName(QStringLiteral("maxPoints"));
    m_maxPoints->setFixedWidth(80);
    capRow->addWidget(m_limitTotal);
    capRow->addWidget(m_maxPoints);
    capRow->addStretch();
    layout->addLayout(capRow);
    layout->addStretch();

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttonBox);
    // Placed at the end because it sets texts on widgets from every part of the form.
    retranslateForm();
}

void SessionViewScoring::retranslateForm()
{
    setWindowTitle(tr("Session Scoring"));
    m_groupBox->setTitle(tr("Participation:"));
    m_label->setText(tr("Participants will earn"));
    m_label3->setText(tr("participation points when they"));
    m_label2->setText(tr("respond to"));
    m_note->setText(tr("Participation points are awarded all or nothing for each polling session."));
    m_perfGroupBox->setTitle(tr("Performance:"));
    m_respondingLabel->setText(tr("Points for responding"));
    m_correctLabel->setText(tr("Points for correct response"));
    m_totalLabel->setText(tr("Total possible points per question"));
    m_limitTotal->setText(tr("Limit the total performance points earned in a session to:"));
    // The participation field and the total are emptied here, so retrieveSettings() has to follow
    // to fill them again, as it does in the constructor and in changeEvent().
    m_partPoints->clear();
    m_totalPoints->clear();
    if (m_done)
        m_done->setText(tr("Done"));
}

void SessionViewScoring::retrieveSettings()
{
    if (!m_session) {
        updateDoneButton();
        return;
    }
    const SessionScoringValues values = SessionScoringValues::read(*m_session);
    // Remembered for saveSettings(): it lets the save recognise that the item selected at reading
    // was kept, in which case the record's own requirement text and minimum remain.
    m_storedRequirement = values.storedRequirement;
    m_partPoints->setText(shown(values.participation));
    m_requirement->setCurrentIndex(values.requirement);
    m_pointsForResponding->setText(shown(values.responding));
    m_correctAnswerPoints->setText(shown(values.correct));
    m_limitTotal->setChecked(values.limited);
    // Called directly because setChecked() emits toggled() only on a change; a box that was
    // already in the right state would leave the cap field's enabling and colour untouched.
    showMax(values.limited);
    updateTotal();
    m_maxPoints->setText(shown(values.cap));
    updateDoneButton();
}

void SessionViewScoring::retranslate()
{
    retrieveSettings();
}

void SessionViewScoring::showMax(bool on)
{
    // When the call comes from toggled() the box already has this state, so no further signal
    // follows. When it comes from elsewhere, the signal runs this method once more with the same
    // value and ends there.
    m_limitTotal->setChecked(on);
    m_maxPoints->setEnabled(on);
    m_maxPoints->setStyleSheet(on ? QStringLiteral("color: black") : QStringLiteral("color: grey"));
    updateDoneButton();
}

void SessionViewScoring::pointsForRespondingChanged(const QString &)
{
    updateTotal();
    updateDoneButton();
}

void SessionViewScoring::correctAnswerPointsChanged(const QString &)
{
    updateTotal();
    updateDoneButton();
}

void SessionViewScoring::updateTotal()
{
    // A field without a number counts as 0: with "0.50" for responding and an empty second field
    // the total shows 0.50.
    m_totalPoints->setText(shown(numberIn(m_pointsForResponding) + numberIn(m_correctAnswerPoints)));
}

void SessionViewScoring::updateDoneButton()
{
    if (!m_done)
        return;
    // Without a session Done stays disabled whatever the fields hold.
    bool valid = m_session != nullptr;
    for (QLineEdit *field : {m_partPoints, m_pointsForResponding, m_correctAnswerPoints})
        valid = valid && SessionScoringValues::parse(field->text(), nullptr);
    // The cap counts only while the limit is ticked, so leftover text in the greyed field cannot
    // block Done.
    if (m_limitTotal->isChecked())
        valid = valid && SessionScoringValues::parse(m_maxPoints->text(), nullptr);
    m_done->setEnabled(valid);
}

void SessionViewScoring::saveSettings()
{
    // Values are collected in a new object, and the && chain stops parsing at the first bad field.
    // Nothing is written unless all of them are valid; without a limit the cap stays 0.
    SessionScoringValues values;
    bool valid = m_session != nullptr;
    valid = valid && SessionScoringValues::parse(m_partPoints->text(), &values.participation);
    valid = valid && SessionScoringValues::parse(m_pointsForResponding->text(), &values.responding);
    valid = valid && SessionScoringValues::parse(m_correctAnswerPoints->text(), &values.correct);
    values.limited = m_limitTotal->isChecked();
    if (values.limited)
        valid = valid && SessionScoringValues::parse(m_maxPoints->text(), &values.cap);
    values.requirement = m_requirement->currentIndex();
    values.storedRequirement = m_storedRequirement;
    if (!valid) {
        updateDoneButton();
        return;
    }
    // The list's record again: the review window may have been re-pointed.
    if (m_lectures && m_sessionIndex >= 0 && m_sessionIndex < m_lectures->sessionList.size())
        m_session = m_lectures->sessionList.at(m_sessionIndex);
    if (!values.save(m_session)) {
        // The dialog stays open with the typed values, so the user can press Done again.
        showWriteFailed(this, m_session->filePath, m_session->editError());
        return;
    }
    accept();
}

void SessionViewScoring::changeEvent(QEvent *event)
{
    // A language change that arrives before the constructor has set m_done is passed on without
    // touching the form.
    if (event->type() == QEvent::LanguageChange && m_done) {
        retranslateForm();
        retrieveSettings();
    }
    QWidget::changeEvent(event);
}
