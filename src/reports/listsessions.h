#pragma once

#include "reports/exportcourse.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

class ActionList;
class DLExportData;
class SessionTable;
class TallyvoxSettings;
class TallyvoxVariables;

// The session picker of the reports: the export's session list without the
// export. One picker serves one request; the caller reads lastButtonClicked
// and selectedSessions after displayListSessionsWindow returns. Main thread
// only.
class ListSessions : public QDialog
{
    Q_OBJECT
public:
    ListSessions(ActionList *actions, TallyvoxSettings *settings, TallyvoxVariables *variables,
                 QWidget *gradebook);
    ~ListSessions() override;

    void setCourseSource(IExportCourseSource *source) { m_source = source; }
    bool loadTableData();
    void updateTableHeader();
    SessionTable *sessionTable() const { return m_table; }

    QString lastButtonClicked;
    QMap<int, QStringList> selectedSessions;

public slots:
    void displayListSessionsWindow();
    void selectAllButtonClicked();
    void deSelectAllButtonClicked();
    void nextButtonClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    TallyvoxSettings *m_settings;
    QWidget *m_gradebook;
    IExportCourseSource *m_source = nullptr;
    SessionTable *m_table;
    DLExportData *m_exportData;
};
