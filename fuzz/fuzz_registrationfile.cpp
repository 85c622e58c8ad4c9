// Feeds arbitrary bytes, as a course's "SessionData/RemoteID.csv", to the
// gradebook's reader of the registrations.
#include "fuzzsupport.h"
#include "registration/remoteidfilehandler.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString course = fuzzCoursePath();
    if (course.isEmpty() || !writeInput(course + QStringLiteral("/SessionData/RemoteID.csv"), data, size))
        return 0;
    RemoteIDFileHandler handler;
    handler.loadRegisteredStudents(course);
    QStringList remotes;
    for (auto it = handler.remoteToStudent.constBegin(); it != handler.remoteToStudent.constEnd(); ++it)
        handler.checkStudentAlreadyHasRemote(it.value(), remotes);
    return 0;
}
