#pragma once

#include "reports/exportcourse.h"
#include "reports/reportrun.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QProgressDialog;
class QPushButton;
class QThread;
class QUrl;
class TallyvoxSettings;
class TallyvoxVariables;

// The Report Settings form.
class Ui_Reports
{
public:
    QLabel *label = nullptr;
    QCheckBox *studentName = nullptr;
    QCheckBox *studentID = nullptr;
    QCheckBox *clickerID = nullptr;
    QLabel *label_2 = nullptr;
    QCheckBox *overallSummary = nullptr;
    QCheckBox *sessionSummary = nullptr;
    QFrame *line = nullptr;
    QPushButton *unselectAll = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// The Report Settings dialog: which student columns and which reports, then
// the sessions and the destination folder. The workbooks are made by a
// ReportRun on a worker thread behind a progress dialog, so the windows keep
// painting; at the end every failure is listed in one box and a workbook is
// offered for opening. Main thread only.
class Reports : public QDialog
{
    Q_OBJECT
public:
    Reports(TallyvoxSettings *settings, TallyvoxVariables *variables, QWidget *gradebook);
    ~Reports() override;

    // Seams for the platform's dialogs and the desktop (tests replace them).
    void setSessionPicker(std::function<QList<int>()> picker) { m_pickSessions = std::move(picker); }
    void setFolderChooser(std::function<QString(QWidget *, const QString &, const QString &)> chooser)
    {
        m_chooseFolder = std::move(chooser);
    }
    void setFileChooser(std::function<QString(QWidget *, const QString &, const QString &, const QString &)> chooser)
    {
        m_chooseFile = std::move(chooser);
    }
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }
    // The course each run reads; without one, the settings' course folder.
    void setCourseSource(IExportCourseSource *source) { m_source = source; }

    Ui_Reports *form() { return &m_form; }
    bool isRunning() const { return m_thread != nullptr; }
    const ReportRun::Result &lastResult() const { return m_result; }

    // Empty when the choice may go on; otherwise the message to show.
    static QString selectionProblem(bool name, bool studentId, bool remoteId, bool overall, bool session);

    bool setDefaultSettingsOnOpeningUI();
    int helper_GetSessionFromUser(QList<int> &sessions);
    QString helper_GetStudentLabels() const;
    QString createAndSetReportPath();
    QString SelectFiles(const QString &folder);

signals:
    // A run ended; its result is in lastResult().
    void runFinished();

public slots:
    void displayReportsWindow();
    void okButtonClicked();
    void unselectAllButtonClicked();
    void cancelButtonClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void tickFromRemembered();
    void startRun(ReportRun::Request request);
    void finishRun();
    QString courseName() const;

    Ui_Reports m_form;
    TallyvoxSettings *m_settings;
    TallyvoxVariables *m_variables;
    QWidget *m_gradebook;
    IExportCourseSource *m_source = nullptr;
    QString m_coursePath;
    QString m_reportPath;
    bool m_studentName = false;
    bool m_studentID = false;
    bool m_clickerID = false;
    bool m_overallSummary = false;
    bool m_sessionSummary = false;

    std::function<QList<int>()> m_pickSessions;
    std::function<QString(QWidget *, const QString &, const QString &)> m_chooseFolder;
    std::function<QString(QWidget *, const QString &, const QString &, const QString &)> m_chooseFile;
    std::function<bool(const QUrl &)> m_openUrl;

    QThread *m_thread = nullptr;
    bool m_updatingProgress = false; // inside the progress dialog's setValue
    QProgressDialog *m_progress = nullptr;
    ReportRun::Result m_result;
    std::shared_ptr<ReportRun::Result> m_pending;
    ExportCourse m_runCourse;
    QString m_runFolder;
};
