#pragma once

#include "base/basedataeventsqtsignals.h"
#include "base/ibasedataevents.h"

// The raw-report wake-up as a Qt signal, for a consumer on a Qt thread. Not
// part of the running base stack, which uses BaseDataEvents.
class BaseDataEventsQt : public BaseDataEventsQtSignals, public IBaseDataEvents
{
    Q_OBJECT
public:
    explicit BaseDataEventsQt(QObject *parent = nullptr) : BaseDataEventsQtSignals(parent) {}

    void inputReportReceived() override { emit inputReportReceivedSignal(); }
};
