/*
 * Fills a small always-on-top dialog by parsing a session's history file anew on each load and
 * keeping nothing between loads.
 */
#include "base/stats/ui/activesessionstatistics.h"

#include "base/stats/parsesessionstatistics.h"
#include "base/stats/ui/sessionstatisticsfigures.h"
#include "ui_activesessionstatistics.h"

ActiveSessionStatistics::ActiveSessionStatistics(QWidget *parent)
    : QDialog(parent), ui(new Ui::ActiveSessionStatistics)
{
    ui->setupUi(this);
    // Adding to the present flags keeps the window type QDialog has set.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

ActiveSessionStatistics::~ActiveSessionStatistics()
{
    delete ui;
}

void ActiveSessionStatistics::loadSessionStatisticsData(const QString &sessionName, const QString &filePath)
{
    const ParseSessionStatistics figures(sessionName, filePath, QString());
    showSessionStatisticsFigures(ui, figures);
}
