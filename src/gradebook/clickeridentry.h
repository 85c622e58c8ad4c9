#pragma once

#include <QString>

#include <functional>

// The verdict on an ID typed for a student, without a window: an 8-digit
// remote ID must pass the shared checksum and be registered to no one; a
// 12-digit web-voting ID must be registered to no one in the course and be
// known to the web voting service. The typed text is judged upper-cased.
// Main thread (the web question may block on the service).
class ClickerIdEntry
{
public:
    enum class Verdict { Accepted, Invalid, DuplicateRemote, DuplicateWebId };

    using Question = std::function<bool(const QString &id)>;

    // isAssigned: listed for the student or registered in the course to
    // anyone; isWebRegistered: asked only for a 12-digit ID that passed
    // isAssigned. Both receive the upper-cased ID.
    static Verdict judge(const QString &typed, const Question &isAssigned,
                         const Question &isWebRegistered);
};
