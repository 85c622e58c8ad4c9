// Feeds arbitrary bytes, as the update server's answer, to the reader of the
// update-information document.
#include "foundation/tallyvoxvariables.h"
#include "update/updatexmlparser.h"
#include "xmlinputsize.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    raiseXmlInputLimit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TallyvoxVariables variables;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    UpdateXmlParser reader(bytes, &variables);
    // An offer always names a package that stays in the working folder.
    if (reader.isUpdateFound() && reader.getPackageName().contains(QLatin1Char('/')))
        __builtin_trap();
    reader.getDate();
    reader.getSize();
    return 0;
}
