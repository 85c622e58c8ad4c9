/*
 * Declares the overrides through which the shared REST connector is fitted to Sakai: one turns
 * reply texts into messages, one rewords a status text and two shape roster cells.
 * internalIdSuffix relies on rosterCell for its quoting, so a change there reaches both.
 */
#pragma once

#include "lms/pluginrestintegrator.h"

// The Sakai connector: the maker's tool below "tallyvox/rest/". The roster goes
// to "sakaigradebook.csv". Main thread only.
class SakaiIntegrator : public PluginRestIntegrator
{
    Q_OBJECT
public:
    static const QString EndPoint_validateCredentials;
    static const QString EndPoint_validateRestKey;
    static const QString EndPoint_getCourseList;
    static const QString EndPoint_getClassRoster;
    static const QString EndPoint_UploadGrades;
    static const QString RosterFile_Name;
    static const QString RosterFile_Header;
    static const QString RosterFile_LineItem;

    explicit SakaiIntegrator(QObject *parent = nullptr);

    QString processResponse(QString reply) override;

protected:
    QString rewriteCredentialCheckStatus(const QString &statusText, int statusCode) const override;
    QString internalIdSuffix(const QString &internalId) const override;
    QString rosterCell(const QString &value) const override;
};
