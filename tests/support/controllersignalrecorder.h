/*
 * Turns a controller's signals into a list of strings. The constructor connects each signal it
 * lists, and from then on an emission appends one entry to the names, repeats included, while the
 * signal's arguments are dropped.
 */
#pragma once

#include "app/controller.h"

#include <QStringList>

// Records the names of the Controller's signals in the order they are emitted.
class ControllerSignalRecorder
{
public:
    explicit ControllerSignalRecorder(Controller *controller)
    {
// The connection has no context object and captures this recorder's address, so the recorder must
// stay alive, at the same address, for as long as the controller can emit. #name turns the
// signal's identifier into the entry, as in "oneBaseFound".
#define TALLYVOX_RECORD(name) \
    QObject::connect(controller, &Controller::name, [this] { names << QStringLiteral(#name); })
        TALLYVOX_RECORD(oneBaseFound);
        TALLYVOX_RECORD(oneBaseConnected);
        TALLYVOX_RECORD(oneBaseDisconnected);
        TALLYVOX_RECORD(oneBaseFrequenciesFree);
        TALLYVOX_RECORD(oneBaseFrequenciesOccupied);
        TALLYVOX_RECORD(oneBaseFirmwareNotSupported);
        TALLYVOX_RECORD(webBaseFoundSignal);
        TALLYVOX_RECORD(webBaseConnectedSignal);
        TALLYVOX_RECORD(webBaseDisconnectedSignal);
        TALLYVOX_RECORD(webBaseFrequenciesFreeSignal);
        TALLYVOX_RECORD(remoteBaseFoundSignal);
        TALLYVOX_RECORD(remoteBaseConnectedSignal);
        TALLYVOX_RECORD(remoteBaseDisconnectedSignal);
        TALLYVOX_RECORD(remoteBaseFirmwareVersionReceivedSignal);
        TALLYVOX_RECORD(remoteBaseCurrentFrequencyReceivedSignal);
        TALLYVOX_RECORD(remoteBaseCurrentStatusReceivedSignal);
        TALLYVOX_RECORD(remoteBaseFixedFrequencyReceivedSignal);
        TALLYVOX_RECORD(remoteBaseFrequenciesFreeSignal);
        TALLYVOX_RECORD(remoteBaseFrequenciesOccupiedSignal);
        TALLYVOX_RECORD(remoteBaseFirmwareNotSupportedSignal);
        TALLYVOX_RECORD(remoteBaseSendBasebandPacketAckReceivedSignal);
        TALLYVOX_RECORD(remoteBaseRFMicroFirmwareDataRecordAckReceivedSignal);
        TALLYVOX_RECORD(mobivoxServerConnectionErrorSessionCancelled);
        TALLYVOX_RECORD(checkBaseFirmwareAndNetworkPassed);
#undef TALLYVOX_RECORD
    }

    QStringList names;
};
