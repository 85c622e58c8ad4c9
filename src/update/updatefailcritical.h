#pragma once

#include <QDialog>

class QLabel;
class TallyvoxVariables;

// Asked after a failed update whose rollback failed: try the restore again or download by hand. Accepted only through its first button. Main thread only.
class UpdateFailCritical : public QDialog
{
    Q_OBJECT
public:
    UpdateFailCritical(TallyvoxVariables *variables, QWidget *parent = nullptr);

    // The maker's site, opened by "Download Manually".
    QString manualDownloadUrl() const;

public slots:
    void openTallyvoxSlot();

private:
    TallyvoxVariables *m_variables;
};
