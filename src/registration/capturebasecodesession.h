#pragma once

#include "session/ivotesession.h"

class CaptureBaseCodeModel;

// The poll a remote-ID capture runs in: "LOGIN" answers go to the model,
// nothing is tallied. Never in the stack's map of polls.
class CaptureBaseCodeSession : public IVoteSession
{
public:
    static const QString voteForLogin; // "LOGIN"

    CaptureBaseCodeSession(CaptureBaseCodeModel *model, IVoteEvents *events);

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
    CaptureBaseCodeModel *const m_model; // not owned
};
