/*
 * Turns the callbacks it receives into short text lines, such as "firmware 4 2", so that a test
 * can compare a whole exchange as one list of strings. Callbacks that leave a line go through
 * add(), which appends under a mutex; calls() and clear() take the same mutex, so one thread can
 * report while another reads. blockUntilBaseConnected() returns at once and leaves no line, so its
 * caller is not held up.
 */
#pragma once

#include "base/ibasemanagement.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <mutex>
#include <vector>

// A base management that records the parser's calls, from any thread, and
// passes nothing on.
class RecordingBaseManagement : public IBaseManagement
{
public:
    RecordingBaseManagement() : IBaseManagement(nullptr) {}

    // A list of its own: the recording thread never shares list data with it.
    QStringList calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return QStringList(m_calls.begin(), m_calls.end());
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

    void blockUntilBaseConnected() override {}
    void baseNotPluggedIn() override { add("notPluggedIn"); }
    void basePluggedIn() override { add("pluggedIn"); }
    void baseOpening() override { add("opening"); }
    void baseIsOpen() override { add("open"); }
    void baseDisconnected() override { add("disconnected"); }
    void basePingFailed() override { add("pingFailed"); }
    void baseFirmwareVersionReceived(int high, int low) override
    {
        add(QStringLiteral("firmware %1 %2").arg(high).arg(low));
    }
    void baseCurrentFrequencyReceived(int f1, int f2) override
    {
        add(QStringLiteral("frequency %1 %2").arg(f1).arg(f2));
    }
    void baseCurrentStatusReceived(int b2, int b3, int b4, int b5, int b6, int b7) override
    {
        add(QStringLiteral("status %1 %2 %3 %4 %5 %6").arg(b2).arg(b3).arg(b4).arg(b5).arg(b6).arg(b7));
    }
    void baseFixedFrequencyReceived(int fixed) override { add(QStringLiteral("fixed %1").arg(fixed)); }
    void baseSendBasebandPacketAckReceived() override { add("basebandAck"); }
    void baseRFMicroFirmwareDataRecordAckReceived() override { add("recordAck"); }
    void instructorRemoteCommandReceived(std::string remoteId, std::string key) override
    {
        // Both values go into a single arg() call, so a "%2" inside the remote id is not itself
        // replaced.
        add(QStringLiteral("key %1 %2").arg(QString::fromStdString(remoteId), QString::fromStdString(key)));
    }
    void frequenceFree() override { add("free"); }
    void frequenceOccupied(std::string frequencies) override
    {
        // The frequencies are logged as hex bytes, "AB" giving "occupied 41 42", so blanks and
        // unprintable bytes stay visible in a comparison.
        add(QStringLiteral("occupied ") + QString::fromLatin1(QByteArray::fromStdString(frequencies).toHex(' ')));
    }

private:
    void add(const QString &call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }

    // Mutable, because calls() is const and still has to lock.
    mutable std::mutex m_mutex;
    std::vector<QString> m_calls;
};
