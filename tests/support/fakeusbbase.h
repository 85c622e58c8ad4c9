#pragma once

#include "support/fakebase.h"

// The USB base station (kind 0) as a scripted double.
class FakeUsbBase : public FakeBase
{
    Q_OBJECT
public:
    explicit FakeUsbBase(Journal *journal = nullptr, QObject *parent = nullptr);
    // Like the station: reports the scanned pair after the scan, here on demand.
    void reportFrequencies(bool free);
};
