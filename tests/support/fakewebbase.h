#pragma once

#include "support/fakebase.h"

// The web voting service as a base (kind 1), scripted: the course queries,
// network checks and lookups answer from FakeBase's settable values.
class FakeWebBase : public FakeBase
{
    Q_OBJECT
public:
    explicit FakeWebBase(Journal *journal = nullptr, QObject *parent = nullptr);
    // The web base answers every scan "free", whatever the radio around it.
    void reportFrequenciesFree();
    void reportPingFailed();
};
