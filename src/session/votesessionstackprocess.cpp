#include "session/votesessionstackprocess.h"

#include "session/ivotesessionstack.h"

#include <QStringList>

VoteSessionStackProcess::VoteSessionStackProcess(IVoteSessionStack *stack, QObject *parent)
    : QObject(parent)
    , m_stack(stack)
{
    if (m_stack)
        m_stack->setCallback(this);
}

void VoteSessionStackProcess::exportCorrectAnswer(unsigned int voteSessionID, QString answer)
{
    auto it = questions.find(voteSessionID);
    if (it == questions.end())
        return;
    QStringList answers = it->correctAnswers.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (answers.contains(answer))
        return;
    answers.append(answer);
    it->correctAnswers = answers.join(QLatin1Char('|'));
}

void VoteSessionStackProcess::unExportCorrectAnswer(unsigned int voteSessionID, QString answer)
{
    auto it = questions.find(voteSessionID);
    if (it == questions.end())
        return;
    QStringList answers = it->correctAnswers.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    answers.removeOne(answer);
    it->correctAnswers = answers.join(QLatin1Char('|'));
}
