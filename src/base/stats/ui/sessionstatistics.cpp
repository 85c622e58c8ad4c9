/*
 * Lets the user choose a stored session from a list and shows its figures. A selection change runs
 * through the item slot to the name slot, which parses the file again each time.
 */
#include "base/stats/ui/sessionstatistics.h"

#include "base/stats/parsesessionstatistics.h"
#include "base/stats/ui/sessionstatisticsfigures.h"
#include "settings/tallyvoxsettings.h"
#include "ui_sessionstatistics.h"

#include <QListWidgetItem>

SessionStatistics::SessionStatistics(QWidget *parent)
    : QDialog(parent), ui(new Ui::SessionStatistics)
{
    ui->setupUi(this);
    // sessionChanged is overloaded, so the item version has to be named.
    connect(ui->listSessionWidget, &QListWidget::currentItemChanged, this,
            QOverload<QListWidgetItem *, QListWidgetItem *>::of(&SessionStatistics::sessionChanged));
}

SessionStatistics::~SessionStatistics()
{
    delete ui;
}

void SessionStatistics::setSessionList(const QStringList &sessionNames, TallyvoxSettings *settings)
{
    // Stored before the list changes, because filling the list can already select an item and call
    // sessionChanged().
    m_settings = settings;
    ui->listSessionWidget->clear();
    ui->listSessionWidget->addItems(sessionNames);
}

void SessionStatistics::sessionChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(previous);
    // Clearing the list leaves no current item, so null arrives here.
    if (current)
        sessionChanged(current->text());
}

void SessionStatistics::sessionChanged(const QString &sessionName)
{
    if (sessionName.isEmpty())
        return;
    QString filePath;
    const QString courseFolder = m_settings ? m_settings->getCurrentCoursePath() : QString();
    if (!courseFolder.isEmpty())
        filePath = courseFolder + QStringLiteral("/SessionData/") + sessionName + QStringLiteral(".hex");
    const ParseSessionStatistics figures(sessionName, filePath, QString());
    showSessionStatisticsFigures(ui, figures);
}
