// Feeds arbitrary bytes to the session record reader the resume uses.
#include "fuzzsupport.h"
#include "records/clssession.h"
#include "xmlinputsize.h"

#include <QStringList>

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
    // With no working folder this is a path at the root, but the check below returns before it is
    // used.
    const QString path = folder + QStringLiteral("/L2601011000.xml");
    if (folder.isEmpty() || !writeInput(path, data, size))
        return 0;

    clsSession record(0, path, folder, QStringLiteral("L2601011000.xml"));
    QStringList params;
    QStringList correct;
    // Asks from 0 to one past the count, so that numbers beyond the questions are tried too: 0 to
    // 4 for a count of 3.
    for (int n = 0; n <= record.questionCount() + 1; ++n)
        record.getAllParamsPerQ(n, params, correct);
    record.getLoanClicker();
    return 0;
}
