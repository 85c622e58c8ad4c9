#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QDialogButtonBox;
class QLabel;
class QTableWidget;

// The scores an upload run did not get into the LMS: one row per issue the
// LMS reported and per student never sent, under a line with the sent and
// unsent counts and the error of a failed run. Main thread only.
class TransmissionReport : public QDialog
{
    Q_OBJECT
public:
    explicit TransmissionReport(QWidget *parent);

    // Six texts per row: number (not shown), issue, LMS course, session,
    // student ID, score (C form, shown in the interface's). Replaced before
    // each showing.
    QList<QStringList> issueRows;

    void setSummary(const QString &text);
    // Fills the table from issueRows; the first column numbers the rows from 1.
    void loadTable();

    QTableWidget *table;
    QLabel *summaryLabel;
    QDialogButtonBox *buttonBox;

public slots:
    void displayTransmissionReportWindow();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void fitColumns();
};
