#pragma once

#include "base/ilcdscreenmessage.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

class IBaseDisplaySender;
class IPollClock;
class IVoteSessionStack;
class QTimer;
class TallyvoxSettings;

// Composes the base display's two 16-character lines once a second while a
// poll runs and sends them to every base through the sender (the controller):
//   upper: the poll's clock, " NUM "/" PCT " for multiple choice, the total;
//   lower: multiple choice: five counts or percentages; other modes: one of
//          the most frequent answers with its count or percentage, in turn,
//          or "No votes".
// After the poll leaves the started status one more update is sent, with
// "--:--" as the clock. Main thread only (QTimer); the tallies are read while
// the parser thread may add votes, under their own lock.
class LCDScreenMessage : public QObject, public ILCDScreenMessage
{
    Q_OBJECT
public:
    // Nothing owned.
    LCDScreenMessage(TallyvoxSettings *settings, IBaseDisplaySender *controller, IVoteSessionStack *stack,
                     IPollClock *voteTimer, QObject *parent = nullptr);
    ~LCDScreenMessage() override;

    // A period of 1000 ms; restarts a running timer.
    void startTimer() override;
    void stopTimer() override;
    bool isTimerActive() const;

    // (count, answer) by count, then answer text, ascending.
    static QList<QPair<int, QString>> orderVoteSummary(const QMap<QString, int> &dataSource);
    // count * 100 / total rounded half up; 0 when total is 0.
    static int percent(int count, int total);

    static const QString idleClock; // "--:--"

public slots:
    // One update.
    void callback();

private:
    QString multipleChoiceLine(QString &upper, const QMap<QString, int> &dataSource, int total);
    QString summaryLine(bool numeric, const QMap<QString, int> &dataSource, int total);

    TallyvoxSettings *m_settings;
    IBaseDisplaySender *m_controller;
    IVoteSessionStack *m_stack;
    IPollClock *m_voteTimer;
    QTimer *m_timer;
    bool m_polling = false;
    bool m_wasPolling = false;
    QString m_idleText;
    unsigned int m_rotation = 0;
    bool m_showNumbers = false;
    unsigned int m_tick = 0;
};
