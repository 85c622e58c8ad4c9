/*
 * Hands the parent to QObject, which then owns this object.
 */
#include "roster/rosterimport.h"

RosterImport::RosterImport(TallyvoxSettings *settings, QObject *parent)
    : QObject(parent)
{
}
