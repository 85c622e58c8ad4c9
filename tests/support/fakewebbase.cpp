/*
 * Raises the free-frequency and failed-ping signals through the base's events object when a test
 * asks for them.
 */
#include "support/fakewebbase.h"

FakeWebBase::FakeWebBase(Journal *journal, QObject *parent)
    : FakeBase(BaseKindWeb, journal, parent)
{
}

void FakeWebBase::reportFrequenciesFree()
{
    emit events()->frequenciesAreFreeSignal();
}

void FakeWebBase::reportPingFailed()
{
    emit events()->basePingFailedSignal();
}
