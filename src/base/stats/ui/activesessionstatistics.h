#pragma once

#include <QDialog>

namespace Ui {
class ActiveSessionStatistics;
}

// "Active Session Statistics": the vote-history figures of the class session
// now running. Stays on top of other windows; only displays.
class ActiveSessionStatistics : public QDialog
{
    Q_OBJECT

public:
    explicit ActiveSessionStatistics(QWidget *parent = nullptr);
    ~ActiveSessionStatistics() override;

    void loadSessionStatisticsData(const QString &sessionName, const QString &filePath);

private:
    Ui::ActiveSessionStatistics *ui;
};
