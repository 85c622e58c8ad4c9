#pragma once

#include <string>

// One XSLT 1.0 transformation over libxslt. The parameter text is split at
// every "-": the first piece is dropped and the rest alternate name and XPath
// value ("param-QN-\"3\"" sets QN to the string 3). The output goes to
// outputPath, or to standard output when it is empty.
// Returns 0, -1 (the stylesheet or the data could not be loaded, or the
// transformation failed) or -3 (no result document). Library diagnostics
// are appended to *diagnostics when given. Documents are read without
// network access and without entity substitution or external DTDs; their
// relative references resolve against their own folder, whatever characters
// its path holds. Parts the stylesheet writes itself (xt:document) go below
// the output's folder only, under exactly the path that was checked; a
// refused part fails the transformation and is named in the diagnostics.
// Reentrant across threads: each thread has its own run state and cache,
// and the library is set up once for the process on first use.
// Sets libxml2 and libxslt up for the process (parser, security preferences,
// error sink); my_xslt_main calls it too. Call it on the thread that starts
// report threads, before starting them.
void my_xslt_initialise();

int my_xslt_main(const char *stylesheetPath, const char *parameterText, const char *dataPath,
                 const char *outputPath, std::string *diagnostics = nullptr);

// While one is alive, my_xslt_main on the same thread keeps each data
// document it parsed, by path, so the many steps of one report read it once;
// the file must not change while it lives. The stylesheets it compiles
// meanwhile stay with the thread for its later runs, recompiled when their
// file changes.
class XsltRunCache
{
public:
    XsltRunCache();
    ~XsltRunCache();
    XsltRunCache(const XsltRunCache &) = delete;
    XsltRunCache &operator=(const XsltRunCache &) = delete;
};
