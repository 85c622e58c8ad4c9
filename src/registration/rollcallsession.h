#pragma once

#include "session/ivotesession.h"

class RollCallModel;

// The poll a roll call runs in: every answer but "F" goes to the model,
// nothing is tallied. Never in the stack's map of polls.
class RollCallSession : public IVoteSession
{
public:
    static const QString voteFQstr; // "F"

    RollCallSession(RollCallModel *model, IVoteEvents *events);

    void addVote(IVoteElement *vote) override;
    void registerUsage() override {}
    void unregisterUsage() override {}
    TotalAnswers *ptrTotalAnswers() override { return nullptr; }
    void setCorrectAnswer(const QString &) override {}
    void unsetCorrectAnswer(const QString &) override {}
    QStringList getCorrectAnswers() const override { return {}; }
    bool isACorrectAnswer(const QString &) const override { return true; }
    unsigned int getPrecision() const override { return 0; }
    void setPrecision(unsigned int) override {}
    void callbackCompleteInsertion(IVoteElement *, const QString &) override {}
    void callbackRejectInsertion(IVoteElement *, const QString &) override {}
    void changePrecision(const int &) override {}
    bool isChartTypeNotHisto() const override { return false; }
    void setChartTypeNotHisto(const bool &) override {}

private:
    RollCallModel *const m_model; // not owned
};
