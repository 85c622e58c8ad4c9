#pragma once

#include <QDialog>

class QLabel;
class TallyvoxVariables;

// Asked after a failed update whose rollback restored the old version: try
// again, give up or download by hand; says why the update failed when the
// installer could tell. Accepted only through its first button. Main thread
// only.
class UpdateFailWarning : public QDialog
{
    Q_OBJECT
public:
    UpdateFailWarning(TallyvoxVariables *variables, QWidget *parent = nullptr, const QString &reason = QString());

    // The maker's site, opened by "Download Manually".
    QString manualDownloadUrl() const;

public slots:
    void openTallyvoxSlot();

private:
    TallyvoxVariables *m_variables;
};
