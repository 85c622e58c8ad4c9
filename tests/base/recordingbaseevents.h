/*
 * Turns each callback of the base events interface into a line of text and keeps the lines in
 * order of arrival, so that a test can compare a whole sequence at once. Callbacks without
 * arguments give a fixed word; the others append their values, separated by spaces or a dot. All
 * of them go through add(), and the readers take the same mutex, so a test may look while events
 * are still coming in. Lines pile up until clear() is called.
 */
#pragma once

#include "base/ibasemanagementevents.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <mutex>
#include <vector>

// A base events sink that records every event by name, from any thread.
class RecordingBaseEvents : public IBaseManagementEvents
{
public:
    // A list of its own: the recording thread never shares list data with it.
    QStringList events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return QStringList(m_events.begin(), m_events.end());
    }
    int count(const QString &name) const
    {
        // The whole line must match: after firmware 1.2 has arrived, "firmware 1.2" counts one and
        // "firmware" counts none.
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(std::count(m_events.begin(), m_events.end(), name));
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

    void baseOpening() override { add("opening"); }
    void baseIsOpen() override { add("open"); }
    void baseDisconnected() override { add("disconnected"); }
    void basePingFailed() override { add("pingFailed"); }
    void baseFirmwareVersionReceived(int high, int low) override
    {
        add(QStringLiteral("firmware %1.%2").arg(high).arg(low));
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
    void frequenciesAreFree() override { add("free"); }
    void frequenciesAreOccupied() override { add("occupied"); }
    void instructorRemoteCommandReceived(std::string remoteId, std::string key) override
    {
        // Both texts go into a single arg() call. With chained calls, a remote id containing "%2"
        // would itself be filled in by the second one.
        add(QStringLiteral("key %1 %2").arg(QString::fromStdString(remoteId), QString::fromStdString(key)));
    }
    void instructorRemoteCommandStartStopSelect() override { add("startStop"); }
    void instructorRemoteCommandShowResults() override { add("showResults"); }
    void instructorRemoteCommandNext() override { add("next"); }
    void instructorRemoteCommandPrev() override { add("prev"); }
    void instructorRemoteCommandSelectAnswer() override { add("selectAnswer"); }
    void instructorRemoteCommandLeft() override { add("left"); }
    void instructorRemoteCommandRight() override { add("right"); }
    void instructorRemoteCommandUp() override { add("up"); }
    void instructorRemoteCommandDown() override { add("down"); }
    void instructorRemoteCommandPrevBis() override { add("prevBis"); }
    void instructorRemoteCommandNextBis() override { add("nextBis"); }
    void instructorRemoteCommandUnrecognized() override { add("unrecognized"); }
    void instructorRemoteCommandPressedTwice() override { add("pressedTwice"); }

private:
    void add(const QString &event)
    {
        // The text is already built when the lock is taken, so the calling thread holds it only
        // for the append.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
    }

    // Mutable because the const readers must lock it too.
    mutable std::mutex m_mutex;
    std::vector<QString> m_events;
};
