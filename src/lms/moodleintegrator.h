#pragma once

#include "lms/pluginrestintegrator.h"

// The Moodle connector: the maker's block below "blocks/tallyvox/rest.php/".
// The roster goes to "MoodleRoster.txt", TAB-separated. Main thread only.
class MoodleIntegrator : public PluginRestIntegrator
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

    explicit MoodleIntegrator(QObject *parent = nullptr);

    QString processResponse(QString reply) override;

protected:
    QString internalIdSuffix(const QString &internalId) const override;
    QString rosterCell(const QString &value) const override;
};
