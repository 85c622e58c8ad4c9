#pragma once

#include <QObject>

class ActionList;
class GradebookWindow;
class TallyvoxSettings;
class TallyvoxVariables;

// The score upload window, opened from the gradebook's Upload Scores action.
// The upload is not built yet: the window tells the instructor so.
class UploadSessionData : public QObject
{
    Q_OBJECT
public:
    UploadSessionData(ActionList *actions, TallyvoxSettings *settings, TallyvoxVariables *variables,
                      GradebookWindow *gradebook, QObject *parent = nullptr);

public slots:
    void displayUploadSessionDataWindow();
};
