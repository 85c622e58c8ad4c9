// Feeds arbitrary bytes, as a session record, through the guarded parse of
// the record reader and one stylesheet edit (marking a question deleted).
#include "fuzzsupport.h"
#include "records/clssession.h"
#include "xmlinputsize.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    raiseXmlInputLimit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = quietWorkingFolder();
    const QString path = folder + QStringLiteral("/L2601011000.xml");
    if (folder.isEmpty() || !writeInput(path, data, size))
        return 0;
    clsSession record(0, path, folder, QStringLiteral("L2601011000.xml"));
    record.deleteQuestion(1);
    return 0;
}
