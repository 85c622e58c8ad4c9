#pragma once

#include "gradebook/sessionsummarydata.h"

#include <QDialog>

class clsLectures;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TallyvoxSettings;

// The figures of one stored session, its rename and its soft delete. Done
// stores a changed name before the dialog closes; a failed rename or delete
// says why (the record gone, another program changing it) or "Error writing
// to disk", and the dialog stays open. A delete closes
// the dialog as rejected with needUpdateGradebookMainWin() true.
class SessionSummary : public QDialog
{
    Q_OBJECT
public:
    SessionSummary(const QString &courseTitle, TallyvoxSettings *settings, clsLectures *lectures, int sessionIndex,
                   bool updateGradebook, QWidget *parent = nullptr);
    ~SessionSummary() override;

    // True when Done stored a new name (stores it first when the dialog was
    // not ended through Done).
    bool setNewSessionName();
    bool needUpdateGradebookMainWin() const { return m_updateGradebook; }
    QLineEdit *sessionNameField() const { return m_sessionName; }

public slots:
    void deleteButtonClicked();
    void accept() override;

private:
    void buildForm();
    void writeFailed();
    // Stores the field's name; false after a failed write.
    bool applyName();

    QString m_courseTitle;
    SessionSummaryData m_data;
    bool m_updateGradebook;
    bool m_nameApplied = false;
    bool m_renamed = false;

    QLabel *m_courseTitleLabel = nullptr;
    QLineEdit *m_sessionName = nullptr;
    QLabel *m_students = nullptr;
    QLabel *m_questions = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_average = nullptr;
    QLabel *m_pointsAvailable = nullptr;
    QPushButton *m_deleteSession = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
