#pragma once

#include "base/iconnectbase.h"

#include <atomic>

class IBaseManagement;
class IInputReportsParser;
class IProtocol;
class ISleeper;

// The connect thread's body: searches for a base every 100 ms, opens it, and
// sleeps on the base management's disconnect condition until the reader
// reports it gone; then searches again. Runs on the connect thread only;
// requestStop on any thread.
class ConnectBase : public IConnectBase
{
public:
    // Nothing owned.
    ConnectBase(ISleeper *sleeper, IProtocol *protocol, IBaseManagement *management,
                IInputReportsParser *parser);

    void connectLoop() override;
    void connectOnce() override;
    void baseIsPresent() override;
    bool testBaseIsPresent() override;
    void waitForABase() override;
    void waitForOpenBase() override;
    // connectLoop returns after its current step (a search pause, an open in
    // progress or the wait while the base is present).
    void requestStop() override;

private:
    ISleeper *m_sleeper;
    IProtocol *m_protocol;
    IBaseManagement *m_management;
    IInputReportsParser *m_parser;
    std::atomic<bool> m_stop{false};
};
