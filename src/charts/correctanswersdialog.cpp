/*
 * Lists the answers of one poll with check boxes and, on Apply, reports which ones changed. The
 * constructor fills the rows from the histogram's intervals or from the tally's answers, and ticks
 * those the poll already holds as correct. applySlot() compares the ticks with the poll's list and
 * emits toggleCorrectAnswer() for each difference, which a ChartContainer parent receives. The
 * dialog does not store the correct answers itself, and it reads the session again on Apply, so
 * the session must still exist then.
 */
#include "charts/correctanswersdialog.h"

#include "charts/chartcontainer.h"
#include "session/histogramdata.h"
#include "session/ivotesession.h"
#include "session/totalanswers.h"
#include "ui_correctanswersdialog.h"

#include <QPushButton>

// These two are keys as well as row texts: applySlot() emits them, so they must stay untranslated
// here; addRow() translates what is shown.
const QString CorrectAnswersDialog::OtherResponseCorrectAnswerQString = QStringLiteral("[ Other Response ]");
const QString CorrectAnswersDialog::OtherCorrectAnswerQString = QStringLiteral("Other");

namespace {
Qt::WindowFlags flagsOf(QWidget *parent)
{
    // The parentheses matter: | binds tighter than ?:, so without them a dialog with a parent
    // would miss the stay-on-top flag.
    return (parent ? parent->windowFlags() : Qt::WindowFlags(Qt::Dialog)) | Qt::WindowStaysOnTopHint;
}
} // namespace

CorrectAnswersDialog::CorrectAnswersDialog(IVoteSession *session, QWidget *parent)
    : QDialog(parent, flagsOf(parent)), ui(new Ui::CorrectAnswersDialog), m_session(session)
{
    ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Correct Answer"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    m_clear = ui->buttonBox->addButton(tr("Clear"), QDialogButtonBox::ResetRole);
    // A button with ApplyRole does not close the dialog by itself; applySlot() does that through
    // accept().
    m_apply = ui->buttonBox->addButton(tr("Apply"), QDialogButtonBox::ApplyRole);
    m_cancel = ui->buttonBox->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    m_apply->setDefault(true);

    // Without a session the list stays empty and the buttons still work.
    if (m_session) {
        const QStringList correct = m_session->getCorrectAnswers();
        TotalAnswers *tally = m_session->ptrTotalAnswers();
        HistogramData *histogram = tally ? tally->refHistogramData() : nullptr;
        // Interval rows need all three: a numeric poll, the histogram as its chart type, and
        // histogram data. Otherwise the rows are single answers.
        m_histogram = m_session->getVoteMode() == IVoteConstants::Numeric
                      && !m_session->isChartTypeNotHisto() && histogram;
        if (m_histogram) {
            // The intervals are those of the last recompute: make sure it is recent.
            histogram->getVisualizedTotalVotes();
            histogram->getIntervals(m_intervals, m_keys);
            // Row i must stay paired with m_keys[i], which applySlot() looks up by row number;
            // sorting would attach ticks to the wrong keys.
            ui->answersList->setSortingEnabled(false);
            // The catch-all goes into both lists to keep them in step: after three intervals it is
            // row 3 and key 3.
            if (!m_intervals.contains(OtherCorrectAnswerQString)) {
                m_intervals << OtherCorrectAnswerQString;
                m_keys << OtherCorrectAnswerQString;
            }
            for (int i = 0; i < m_intervals.size(); ++i)
                addRow(m_intervals.at(i), correct.contains(m_keys.value(i)));
        } else {
            // This is a local copy, so the entry inserted below does not reach the tally.
            QMap<QString, int> answers = tally ? tally->getVisualizedDataSource() : QMap<QString, int>();
            const QString other = m_session->getVoteMode() == IVoteConstants::LongAnswer
                                      ? OtherResponseCorrectAnswerQString
                                      : OtherCorrectAnswerQString;
            // Makes sure the catch-all can be ticked even when nobody has given such an answer.
            // Only the key is used here, so the 0 is never shown.
            if (!answers.contains(other))
                answers.insert(other, 0);
            for (auto it = answers.constBegin(); it != answers.constEnd(); ++it)
                addRow(it.key(), correct.contains(it.key()));
        }
    }

    connect(m_apply, &QPushButton::clicked, this, &CorrectAnswersDialog::applySlot);
    connect(m_clear, &QPushButton::clicked, this, &CorrectAnswersDialog::clearSlot);
    connect(m_cancel, &QPushButton::clicked, this, &CorrectAnswersDialog::cancelSlot);
    // With any other parent, or none, nothing is connected here and the creator has to connect the
    // signal.
    if (auto *chartWindow = qobject_cast<ChartContainer *>(parent))
        connect(this, &CorrectAnswersDialog::toggleCorrectAnswer, chartWindow,
                &ChartContainer::correctAnswerSlot);
}

CorrectAnswersDialog::~CorrectAnswersDialog()
{
    delete ui;
}

void CorrectAnswersDialog::addRow(const QString &text, bool ticked)
{
    // The catch-all rows are named in the interface language; what a tick
    // stores is the key the poll counts under.
    QString shown = text;
    if (text == OtherCorrectAnswerQString)
        shown = tr("Other");
    else if (text == OtherResponseCorrectAnswerQString)
        shown = tr("[ Other Response ]");
    // Passing the list to the constructor appends the row and makes the list its owner.
    auto *item = new QListWidgetItem(shown, ui->answersList);
    item->setData(Qt::UserRole, text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Also makes the check box appear: an item without a check state shows none, even if it is
    // checkable.
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Returns the texts as shown, so a catch-all row may come back translated; these are not the keys
// applySlot() emits.
QStringList CorrectAnswersDialog::rowTexts() const
{
    QStringList texts;
    for (int i = 0; i < ui->answersList->count(); ++i)
        texts << ui->answersList->item(i)->text();
    return texts;
}

QStringList CorrectAnswersDialog::tickedRows() const
{
    QStringList texts;
    for (int i = 0; i < ui->answersList->count(); ++i) {
        if (ui->answersList->item(i)->checkState() == Qt::Checked)
            texts << ui->answersList->item(i)->text();
    }
    return texts;
}

void CorrectAnswersDialog::setRowTicked(int row, bool ticked)
{
    // item() returns null for a row out of range, and the call then does nothing.
    if (QListWidgetItem *item = ui->answersList->item(row))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void CorrectAnswersDialog::applySlot()
{
    QStringList ticked;
    for (int i = 0; i < ui->answersList->count(); ++i) {
        if (ui->answersList->item(i)->checkState() != Qt::Checked)
            continue;
        // In histogram mode the item holds the interval text, so the key comes from m_keys;
        // otherwise the item's data is the key.
        ticked << (m_histogram ? m_keys.value(i) : ui->answersList->item(i)->data(Qt::UserRole).toString());
    }
    // A copy taken before the first signal, so a receiver that changes the poll's list does not
    // disturb the loops.
    const QStringList old = m_session ? m_session->getCorrectAnswers() : QStringList();
    // Removals go out before additions: with A and B stored and B and C ticked, A is toggled, then
    // C, and B is left alone.
    for (const QString &answer : old) {
        if (!ticked.contains(answer))
            emit toggleCorrectAnswer(answer);
    }
    for (const QString &answer : ticked) {
        if (!old.contains(answer))
            emit toggleCorrectAnswer(answer);
    }
    accept();
}

void CorrectAnswersDialog::clearSlot()
{
    // Changes the ticks only; the poll keeps its answers until Apply, and Cancel still drops the
    // change.
    for (int i = 0; i < ui->answersList->count(); ++i)
        ui->answersList->item(i)->setCheckState(Qt::Unchecked);
}

void CorrectAnswersDialog::cancelSlot()
{
    // Closes without emitting a toggle, so the ticks are simply lost.
    reject();
}

void CorrectAnswersDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    // Every event goes on to QDialog, the language change included.
    QDialog::changeEvent(event);
}
