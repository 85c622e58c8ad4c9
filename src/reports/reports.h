#pragma once

#include <QObject>

class GradebookWindow;
class TallyvoxSettings;
class TallyvoxVariables;

// The reports window, opened from the gradebook's Reports action. Reports are
// not built yet: the window tells the instructor so.
class Reports : public QObject
{
    Q_OBJECT
public:
    Reports(TallyvoxSettings *settings, TallyvoxVariables *variables, GradebookWindow *gradebook,
            QObject *parent = nullptr);

public slots:
    void displayReportsWindow();
};
