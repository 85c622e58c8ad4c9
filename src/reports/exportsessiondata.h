#pragma once

#include "reports/exportcourse.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

#include <functional>

class ActionList;
class DLExportData;
class ExportCustomization;
class SessionTable;
class TallyvoxSettings;
class TallyvoxVariables;

// The score export: pick the stored sessions, then the options
// (ExportCustomization), then the file, written in the layout of the course's
// LMS type. The gradebook window stays disabled while the options are up.
// Main thread only.
class ExportSessionData : public QDialog
{
    Q_OBJECT
public:
    ExportSessionData(ActionList *actions, TallyvoxSettings *settings, TallyvoxVariables *variables,
                      QWidget *gradebook);
    ~ExportSessionData() override;

    // The course each opening reads; without one, the settings' course folder.
    void setCourseSource(IExportCourseSource *source) { m_source = source; }
    // Asks for the file; the platform's save dialog unless replaced (tests).
    void setSaveFileChooser(std::function<QString(QWidget *, const QString &)> chooser);

    bool loadTableData();
    void updateTableHeader();
    void feedOutputData();
    void feedOutputDataForLMSExport();
    // Called by the options dialog's Export button; false when the file
    // could not be written ("Error writing to disk" was shown).
    bool exportButtonClicked();

    ExportCustomization *customization() const { return m_customization; }
    SessionTable *sessionTable() const { return m_table; }
    QWidget *gradebookWindow() const { return m_gradebook; }
    const QMap<int, QStringList> &selectedSessions() const { return m_selectedSessions; }
    const QMap<int, QStringList> &outputRows() const { return m_outputRows; }

public slots:
    void displayExportSessionDataWindow();
    void selectAllButtonClicked();
    void deSelectAllButtonClicked();
    void nextButtonClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ExportCourse currentCourse();
    void retranslate();
    void showOptions();

    ActionList *m_actions;
    TallyvoxSettings *m_settings;
    QWidget *m_gradebook;
    IExportCourseSource *m_source = nullptr;
    std::function<QString(QWidget *, const QString &)> m_chooseFile;
    SessionTable *m_table;
    QMap<int, QStringList> m_selectedSessions;
    QMap<int, QStringList> m_sessionDetails;
    int m_sessionMode = 0;
    int m_pointsMode = 0;
    ExportCustomization *m_customization;
    DLExportData *m_exportData;
    QMap<int, QStringList> m_outputRows;
    unsigned int m_exportLmsType = 1;
};
