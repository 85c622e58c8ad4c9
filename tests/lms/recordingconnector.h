#pragma once

#include "lms/lmsintegrator.h"

#include <QList>
#include <QPair>

// A connector that only records what the HTTP layer delivers to its slots, and
// reaches the base's shared operations; for tests of the HTTP layer and the base.
class RecordingConnector : public LMSIntegrator
{
    Q_OBJECT
public:
    using LMSIntegrator::LMSIntegrator;
    using LMSIntegrator::requestAddress;
    using LMSIntegrator::isRefusalOfRequest;
    using LMSIntegrator::refusalReason;
    using LMSIntegrator::mayHaveReachedLms;

    QMap<QString, QString> downloadCourseList() override { return {}; }
    QString verifyCredentials() override { return {}; }
    QString processResponse(QString) override { return {}; }
    QMap<QString, QString> processCourseList(QString) override { return {}; }
    QString downloadCourseRoster(QString, QString, bool) override { return {}; }
    QMap<QString, QString> formatCourseRoster(QString, QMap<QString, QStringList> &) override { return {}; }
    QMap<QString, QString> clickerRegistrations() override { return {}; }
    QString uploadGrades(QMap<int, QStringList>, QMap<int, QStringList>, QString, int &, int, bool) override
    {
        return {};
    }

    // The message a connector shows for the last request of http.
    static QString messageFor(const HttpCommunication &http) { return failureMessage(http); }

    QStringList bodies;
    QList<QPair<QNetworkReply::NetworkError, QString>> errors;
    int statusAtDelivery = -1;

public slots:
    void requestFinished(QString reply) override
    {
        statusAtDelivery = m_http.statusCode();
        bodies << reply;
    }
    void requestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString) override
    {
        statusAtDelivery = m_http.statusCode();
        errors << qMakePair(code, errorString);
    }
};
