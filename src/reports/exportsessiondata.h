#pragma once

#include <QObject>

class ActionList;
class GradebookWindow;
class TallyvoxSettings;
class TallyvoxVariables;

// The score export window, opened from the gradebook's Export action. The
// export is not built yet: the window tells the instructor so.
class ExportSessionData : public QObject
{
    Q_OBJECT
public:
    ExportSessionData(ActionList *actions, TallyvoxSettings *settings, TallyvoxVariables *variables,
                      GradebookWindow *gradebook, QObject *parent = nullptr);

public slots:
    void displayExportSessionDataWindow();
};
