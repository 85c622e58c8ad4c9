#pragma once

// Connection state of one kind of base, as the controller tracks it.
enum BaseConnectionState : int {
    BaseDisconnected = 0,
    BaseFound = 1,     // found and being opened
    BaseConnected = 2, // open and ready
};
