#pragma once

#include <cstring>
#include <vector>

// libFuzzer's default input limit (4 KB) keeps XML documents shallow; the
// depth and entity checks only meet their limits in larger inputs. Adds
// -max_len unless the command line gives one. Call from LLVMFuzzerInitialize,
// which runs before the flags are read.
inline void raiseXmlInputLimit(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return;
    static std::vector<char *> args;
    static char limit[] = "-max_len=262144";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, limit);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}
