#pragma once

#include <QDialog>
#include <QStringList>

class QListWidgetItem;
class TallyvoxSettings;

namespace Ui {
class SessionStatistics;
}

// "Session Statistics": pick one of the course's stored sessions and see the
// figures of its vote-history file. Only displays.
class SessionStatistics : public QDialog
{
    Q_OBJECT

public:
    explicit SessionStatistics(QWidget *parent = nullptr);
    ~SessionStatistics() override;

    // Lists the names in the order given; the settings give the course folder.
    void setSessionList(const QStringList &sessionNames, TallyvoxSettings *settings);

public slots:
    void sessionChanged(QListWidgetItem *current, QListWidgetItem *previous);
    // Shows the figures of <course folder>/SessionData/<name>.hex.
    void sessionChanged(const QString &sessionName);

private:
    Ui::SessionStatistics *ui;
    TallyvoxSettings *m_settings = nullptr;
};
