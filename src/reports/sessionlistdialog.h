#pragma once

#include "reports/exportcourse.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

class DLExportData;
class SessionTable;
class TallyvoxSettings;

// What the export dialog and the session picker share: the session table
// over a builder of the course, reloaded at each opening, its kept position
// and its texts. Main thread only.
class SessionListDialog : public QDialog
{
    Q_OBJECT
public:
    SessionListDialog(TallyvoxSettings *settings, QWidget *gradebook);
    ~SessionListDialog() override;

    // The course each opening reads; without one, the settings' course folder.
    void setCourseSource(IExportCourseSource *source) { m_source = source; }
    bool loadTableData();
    void updateTableHeader();
    SessionTable *sessionTable() const { return m_table; }

    // An information box, as a sheet of the parent.
    static int tell(QWidget *parent, const QString &title, const QString &text,
                    const QString &informativeText = QString());

public slots:
    void selectAllButtonClicked();
    void deSelectAllButtonClicked();
    virtual void nextButtonClicked() = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    virtual void retranslate() = 0;
    ExportCourse currentCourse();
    // What Next checks: the roster file of the settings' LMS type (0 read as
    // General, which needs none) in the course folder, then at least one
    // checked session. True with the checked sessions and the type; false,
    // with the box shown, otherwise.
    bool takeCheckedSessions(QMap<int, QStringList> &selected, unsigned int &lmsType, const QString &title,
                             const QString &noneChecked);
    // Drops the unreadable records from a non-empty choice, telling why in a
    // box titled title; false, with the dialog left open, when none is left.
    bool leaveOutUnreadable(QMap<int, QStringList> &selected, const QString &title);

    TallyvoxSettings *m_settings;
    QWidget *m_gradebook;
    IExportCourseSource *m_source = nullptr;
    SessionTable *m_table;
    DLExportData *m_exportData;
};
