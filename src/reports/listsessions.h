#pragma once

#include "reports/sessionlistdialog.h"

#include <QMap>
#include <QStringList>

class ActionList;
class TallyvoxVariables;

// The session picker of the reports: the export's session list without the
// export. One picker serves one request; the caller reads lastButtonClicked
// and selectedSessions after displayListSessionsWindow returns. Main thread
// only.
class ListSessions : public SessionListDialog
{
    Q_OBJECT
public:
    ListSessions(ActionList *actions, TallyvoxSettings *settings, TallyvoxVariables *variables,
                 QWidget *gradebook);

    QString lastButtonClicked;
    QMap<int, QStringList> selectedSessions;

public slots:
    void displayListSessionsWindow();
    void nextButtonClicked() override;

protected:
    void retranslate() override;
};
