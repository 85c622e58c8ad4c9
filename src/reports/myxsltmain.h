#pragma once

#include <string>

// One XSLT 1.0 transformation over libxslt. The parameter text is split at
// every "-": the first piece is dropped and the rest alternate name and XPath
// value ("param-QN-\"3\"" sets QN to the string 3). The output goes to
// outputPath, or to standard output when it is empty.
// Returns 0, -1 (the stylesheet or the data could not be loaded, or the
// transformation failed) or -3 (no result document). Library diagnostics
// are appended to *diagnostics when given. Documents are read without
// network access and without entity substitution or external DTDs.
// Not reentrant across threads: one report runs at a time.
int my_xslt_main(const char *stylesheetPath, const char *parameterText, const char *dataPath,
                 const char *outputPath, std::string *diagnostics = nullptr);

// While one is alive, my_xslt_main keeps each stylesheet it compiled and each
// data document it parsed, by path, so the many steps of one report read them
// once. The files must not change while it lives.
class XsltRunCache
{
public:
    XsltRunCache();
    ~XsltRunCache();
    XsltRunCache(const XsltRunCache &) = delete;
    XsltRunCache &operator=(const XsltRunCache &) = delete;
};
