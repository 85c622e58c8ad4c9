#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class IVoteSession;
class QPushButton;
namespace Ui {
class CorrectAnswersDialog;
}

// "Correct Answer": every response of a numeric, short-answer or long-answer
// poll (for a numeric poll shown as a histogram, every bin interval) with a
// check box, plus a pseudo-response for anything else. Apply turns each
// difference between the ticks and the poll's correct answers into one toggle
// through the chart window that opened it. GUI thread only.
class CorrectAnswersDialog : public QDialog
{
    Q_OBJECT
public:
    static const QString OtherResponseCorrectAnswerQString; // "[ Other Response ]"
    static const QString OtherCorrectAnswerQString;         // "Other"

    // parent: the chart window (a ChartContainer), whose correctAnswerSlot
    // receives the toggles.
    CorrectAnswersDialog(IVoteSession *session, QWidget *parent = nullptr);
    ~CorrectAnswersDialog() override;

    // Row texts and ticks, in order (what the user sees).
    QStringList rowTexts() const;
    QStringList tickedRows() const;
    void setRowTicked(int row, bool ticked);
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    // One answer to toggle (set when not correct, unset when correct).
    void toggleCorrectAnswer(QString key);

public slots:
    void applySlot();
    void clearSlot();
    void cancelSlot();

protected:
    void changeEvent(QEvent *event) override;

private:
    void addRow(const QString &text, bool ticked);

    Ui::CorrectAnswersDialog *ui;
    IVoteSession *m_session;
    bool m_histogram = false;
    QStringList m_intervals;
    QStringList m_keys;
    QPushButton *m_clear;
    QPushButton *m_apply;
    QPushButton *m_cancel;
};
