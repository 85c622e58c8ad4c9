#pragma once

#include <QDialog>

class QLabel;
class TallyvoxVariables;

// Asked after a failed update whose rollback failed: try the restore again or download by hand. Accepted only through its first button. Main thread only.
class UpdateFailCritical : public QDialog
{
    Q_OBJECT
public:
    // reason: why the restore failed (the folder and the system's reason), or empty.
    UpdateFailCritical(TallyvoxVariables *variables, QWidget *parent = nullptr, const QString &reason = QString());

    // The maker's site, opened by "Download Manually".
    QString manualDownloadUrl() const;

public slots:
    void openTallyvoxSlot();

private:
    TallyvoxVariables *m_variables;
};
