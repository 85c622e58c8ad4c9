/*
 * Raises the free or the occupied frequency signal through the base's events object when a test
 * asks for it.
 */
#include "support/fakeusbbase.h"

FakeUsbBase::FakeUsbBase(Journal *journal, QObject *parent)
    : FakeBase(BaseKindUsb, journal, parent)
{
}

void FakeUsbBase::reportFrequencies(bool free)
{
    if (free)
        emit events()->frequenciesAreFreeSignal();
    else
        emit events()->frequenciesAreOccupiedSignal();
}
