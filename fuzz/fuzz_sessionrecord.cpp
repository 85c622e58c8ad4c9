// Feeds arbitrary bytes to the session record reader the resume uses.
#include "records/clssession.h"
#include "xmlinputsize.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    raiseXmlInputLimit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("L2601011000.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    clsSession record(0, path, folder.path(), QStringLiteral("L2601011000.xml"));
    QStringList params;
    QStringList correct;
    for (int n = 0; n <= record.questionCount() + 1; ++n)
        record.getAllParamsPerQ(n, params, correct);
    record.getLoanClicker();
    return 0;
}
