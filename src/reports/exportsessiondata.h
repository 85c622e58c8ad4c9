#pragma once

#include "reports/sessionlistdialog.h"

#include <QMap>
#include <QStringList>

#include <functional>

class ActionList;
class ExportCustomization;
class TallyvoxSettings;
class TallyvoxVariables;

// The score export: pick the stored sessions, then the options
// (ExportCustomization), then the file, written in the layout of the course's
// LMS type. The gradebook window stays disabled while the options are up.
// Main thread only.
class ExportSessionData : public SessionListDialog
{
    Q_OBJECT
public:
    ExportSessionData(ActionList *actions, TallyvoxSettings *settings, TallyvoxVariables *variables,
                      QWidget *gradebook);
    ~ExportSessionData() override;

    // Asks for the file; the platform's save dialog unless replaced (tests).
    void setSaveFileChooser(std::function<QString(QWidget *, const QString &)> chooser);

    // Called by the options dialog's Export button; false when the file
    // could not be written ("Error writing to disk" was shown).
    bool exportButtonClicked();

    ExportCustomization *customization() const { return m_customization; }
    QWidget *gradebookWindow() const { return m_gradebook; }
    const QMap<int, QStringList> &selectedSessions() const { return m_selectedSessions; }
    const QMap<int, QStringList> &outputRows() const { return m_outputRows; }

public slots:
    void displayExportSessionDataWindow();
    void nextButtonClicked() override;

protected:
    void retranslate() override;

private:
    void showOptions();

    ActionList *m_actions;
    std::function<QString(QWidget *, const QString &)> m_chooseFile;
    QMap<int, QStringList> m_selectedSessions;
    int m_sessionMode = 0;
    int m_pointsMode = 0;
    ExportCustomization *m_customization;
    QMap<int, QStringList> m_outputRows;
    unsigned int m_exportLmsType = 1;
};
