// Feeds arbitrary bytes, as a roster export file, to the roster file reader
// and to every format's line parser in turn.
#include "fuzzsupport.h"
#include "roster/iroster.h"
#include "roster/lmsmanagement.h"
#include "roster/rosterclass.h"
#include "roster/rosterfile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (quietWorkingFolder().isEmpty())
        return 0;
    const QStringList lines = RosterFile::linesOf(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    // Every LMS type's parser (1 is the application's own), then the class list.
    for (LMSManagement::LMSType type = 1; type <= 8; ++type) {
        std::unique_ptr<IRoster> parser(type <= 7 ? LMSManagement::createParser(type) : new RosterClass);
        QStringList problems;
        RosterFile::parse(
            lines, parser.get(),
            [](const QStringList &fields) {
                volatile int sink = fields.at(0).size() + fields.at(1).size() + fields.at(2).size();
                (void)sink;
            },
            &problems);
    }
    return 0;
}
