#pragma once

#include "base/ibasedataevents.h"

// Wakes the one thread (the parser) waiting for raw reports.
class BaseDataEvents : public IBaseDataEvents
{
public:
    // Any thread; takes the mutex, signals one waiter.
    void inputReportReceived() override;
};
