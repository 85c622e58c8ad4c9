/*
 * Defines the two shared maps, which are empty at program start.
 */
#include "gradebook/studentidmaps.h"

QMap<QString, QString> StudentIdMaps::studentOfficialIDToInternalIDMap;
QMap<QString, QString> StudentIdMaps::studentInternalIDToOfficialIDMap;
