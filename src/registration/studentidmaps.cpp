/*
 * Defines the two process-wide ID maps and overwrites both directions together, so they match one
 * snapshot.
 */
#include "registration/studentidmaps.h"

QMap<QString, QString> StudentIdMaps::studentOfficialIDToInternalIDMap;
QMap<QString, QString> StudentIdMaps::studentInternalIDToOfficialIDMap;

void StudentIdMaps::install() const
{
    studentOfficialIDToInternalIDMap = officialToInternal;
    studentInternalIDToOfficialIDMap = internalToOfficial;
}
