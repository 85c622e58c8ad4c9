#pragma once

#include <QString>

class LMSConfig;
class LMSIntegrator;
class QObject;

// Which connector serves the LMS named in LMS_Wizard.xml, and how the sync
// workflow fills it from the stored credentials. Main thread only.
namespace LmsConnectors {

// The wizard's Type attribute, trimmed and upper-cased: "BB", "MOODLE",
// "SAKAI", "CANVAS", "D2L", or anything else (no connector).
QString typeKey(LMSConfig &config);
bool isKnown(const QString &typeKey);
// Canvas and Desire2Learn: the download and the upload run their requests
// themselves and ignore the row index; the plug-ins send chunk by chunk.
bool isRest(const QString &typeKey);
// A new connector of the kind, with that Qt parent; null for an unknown key.
LMSIntegrator *create(const QString &typeKey, QObject *parent);
// Every stored credential, as stored: the roster download's and the REST
// upload's filling.
void fillFromStoredCredentials(LMSIntegrator *connector, LMSConfig &config);
// The upload's filling: REST connectors get every stored credential, then
// every kind the address and the four plug-in credentials, trimmed.
void fillForUpload(LMSIntegrator *connector, LMSConfig &config, const QString &typeKey);
// The LMS course id of a stored course pick ("<id>|<display text>"): the text
// before the first "|", or the whole pick without one.
QString courseIdOfPick(const QString &pick);

} // namespace LmsConnectors
