#include "reports/myxsltmain.h"

#include "foundation/numericlocale.h"

#include <libxml/parser.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <locale.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

// Short attribute values are kept inside their node: the data document of a
// large class is mostly such values.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_COMPACT;
constexpr size_t kMaxParameterBytes = 80;
constexpr size_t kMaxPieces = 17;

// Reports may run on several threads at once, each with its own run state.
thread_local bool t_inRun = false;
thread_local std::string *t_diagnostics = nullptr;
// The folder of the step's own output: a stylesheet writing several parts
// (xt:document) may write below it and nowhere else.
thread_local std::string t_writableFolder;
// The file paths the write check let through during the transformation in
// progress: a part is written only under a name checked as it is. libxslt
// checks the path of the href read as a URI, then opens the whole href, so
// "q?/../../x.xml" was checked as "q" and written two folders up.
thread_local std::set<std::string> t_checkedPaths;
// Set when a part was refused at the moment it was opened.
thread_local bool t_writeRefused = false;

struct RunCache {
    std::map<std::string, xmlDocPtr> documents;
};
thread_local RunCache *t_cache = nullptr;

// Stylesheets compiled on this thread during report runs, kept for the
// thread's later runs while their file is unchanged: the workbooks of a
// course share their templates, and compiling is a good part of a small one.
struct CompiledStylesheet {
    xsltStylesheetPtr style = nullptr;
    struct timespec modified {};
    off_t size = 0;
};
struct StylesheetCache {
    std::map<std::string, CompiledStylesheet> entries;
    ~StylesheetCache()
    {
        for (auto &entry : entries)
            xsltFreeStylesheet(entry.second.style);
    }
};
thread_local StylesheetCache t_stylesheets;

bool sameFile(const struct stat &info, const CompiledStylesheet &compiled)
{
    return info.st_mtim.tv_sec == compiled.modified.tv_sec && info.st_mtim.tv_nsec == compiled.modified.tv_nsec
           && info.st_size == compiled.size;
}

void collect(void *, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    if (!t_inRun) {
        // The library's own default outside a transformation.
        std::vfprintf(stderr, format, args);
    } else if (t_diagnostics) {
        char buffer[1024];
        std::vsnprintf(buffer, sizeof buffer, format, args);
        t_diagnostics->append(buffer);
    }
    va_end(args);
}

bool writable(const char *path)
{
    if (!path || t_writableFolder.empty())
        return false;
    const std::string target(path);
    const std::string folder = t_writableFolder + '/';
    const bool climbs = target.find("/../") != std::string::npos || target.find("/./") != std::string::npos
                        || (target.size() >= 3 && target.compare(target.size() - 3, 3, "/..") == 0);
    return target.compare(0, folder.size(), folder) == 0 && !climbs;
}

// Called by libxslt before a stylesheet writes a file or makes a folder. A
// refused part stops the transformation: libxslt would otherwise go on and
// report success without it.
int writableByStep(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char *path)
{
    if (writable(path)) {
        t_checkedPaths.insert(path);
        return 1;
    }
    if (context)
        context->state = XSLT_STATE_STOPPED;
    return 0;
}

// A path as a URI reference: every byte but the unreserved ones and "/"
// escaped, so that "%", "#", "?" and the like in a folder name stay part of
// the path when libxml2 and libxslt read it back as a URI.
std::string pathToUri(const char *path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char *p = path; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~' || c == '/') {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Gives a parsed document the URI of its file, against which its relative
// references (xsl:import, document()) are resolved.
void setDocumentUri(xmlDocPtr doc, const char *path)
{
    if (doc->URL)
        xmlFree(const_cast<xmlChar *>(doc->URL));
    doc->URL = xmlStrdup(reinterpret_cast<const xmlChar *>(pathToUri(path).c_str()));
}

// The one way libxml2 opens a file for writing during a transformation on
// this thread: only under a name the write check let through, exactly as it
// was checked. A refused name gets a writer that fails, so that no other
// handler opens it instead and the part's save reports the failure.
char g_refusedOutput;

int outputMatch(const char *)
{
    return t_inRun ? 1 : 0;
}

void *outputOpen(const char *name)
{
    std::string path(name ? name : "");
    // As libxml2's own file handler takes a file URI.
    if (strncasecmp(path.c_str(), "file://localhost/", 17) == 0)
        path.erase(0, 16);
    else if (strncasecmp(path.c_str(), "file:///", 8) == 0)
        path.erase(0, 7);
    if (!t_checkedPaths.count(path) || !writable(path.c_str())) {
        t_writeRefused = true;
        collect(nullptr, "File write for %s refused\n", path.c_str());
        return &g_refusedOutput;
    }
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        t_writeRefused = true;
        collect(nullptr, "cannot write %s\n", path.c_str());
        return &g_refusedOutput;
    }
    return file;
}

int outputWrite(void *context, const char *buffer, int length)
{
    if (context == &g_refusedOutput)
        return -1;
    return std::fwrite(buffer, 1, size_t(length), static_cast<FILE *>(context)) == size_t(length) ? length : -1;
}

int outputClose(void *context)
{
    if (context == &g_refusedOutput)
        return -1;
    FILE *file = static_cast<FILE *>(context);
    const bool failed = std::fflush(file) != 0 || std::ferror(file);
    return std::fclose(file) != 0 || failed ? -1 : 0;
}

// Writes the result document to exactly the path given.
bool saveResult(const char *path, xmlDocPtr output, xsltStylesheetPtr style)
{
    FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    const bool written = xsltSaveResultToFile(file, output, style) >= 0;
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    return std::fclose(file) == 0 && written && flushed;
}

} // namespace

void my_xslt_initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xsltInit(); // its first call is not safe from several threads
        // Registered after the defaults, so it is asked first.
        xmlRegisterDefaultOutputCallbacks();
        xmlRegisterOutputCallbacks(outputMatch, outputOpen, outputWrite, outputClose);
        // Stylesheets may read their own table files, never the network,
        // and write only beside their step's own output.
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, writableByStep);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, writableByStep);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(prefs);
        // libxslt's error sink is one for the process, so it is set once;
        // collect() sends each thread's messages to that thread's run.
        xsltSetGenericErrorFunc(nullptr, collect);
    });
}

namespace {

// Restores the error sinks when a run ends. libxml2's generic error sink
// belongs to the calling thread.
struct DiagnosticsScope {
    explicit DiagnosticsScope(std::string *target)
    {
        t_inRun = true;
        t_diagnostics = target;
        xmlSetGenericErrorFunc(nullptr, collect);
    }
    ~DiagnosticsScope()
    {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        t_diagnostics = nullptr;
        t_inRun = false;
    }
};

std::vector<std::string> parameterPieces(const char *text)
{
    std::string bounded(text ? text : "");
    if (bounded.size() > kMaxParameterBytes)
        bounded.resize(kMaxParameterBytes);
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= bounded.size()) {
        const size_t dash = bounded.find('-', start);
        const size_t end = dash == std::string::npos ? bounded.size() : dash;
        if (end > start)
            pieces.push_back(bounded.substr(start, end - start));
        if (dash == std::string::npos)
            break;
        start = dash + 1;
    }
    if (!pieces.empty())
        pieces.erase(pieces.begin()); // the leading "param"
    if (pieces.size() > kMaxPieces)
        pieces.resize(kMaxPieces);
    if (pieces.size() % 2)
        pieces.pop_back(); // a name without a value
    return pieces;
}

} // namespace

int my_xslt_main(const char *stylesheetPath, const char *parameterText, const char *dataPath,
                 const char *outputPath, std::string *diagnostics)
{
    my_xslt_initialise();
    DiagnosticsScope scope(diagnostics);
    // libxml2 writes an XPath number through the C library's printf: under a
    // decimal-comma locale a cell would hold 1,5 or NaN.
    NumericLocale::ThreadScope cNumbers;

    xsltStylesheetPtr style = nullptr;
    struct stat info {};
    const bool stated = t_cache && ::stat(stylesheetPath, &info) == 0;
    if (stated) {
        auto found = t_stylesheets.entries.find(stylesheetPath);
        if (found != t_stylesheets.entries.end()) {
            if (sameFile(info, found->second)) {
                style = found->second.style;
            } else {
                xsltFreeStylesheet(found->second.style);
                t_stylesheets.entries.erase(found);
            }
        }
    }
    if (!style) {
        xmlDocPtr styleDoc = xmlReadFile(stylesheetPath, nullptr, kParseOptions);
        if (!styleDoc) {
            collect(nullptr, "cannot read the stylesheet %s\n", stylesheetPath);
            return -1;
        }
        setDocumentUri(styleDoc, stylesheetPath);
        style = xsltParseStylesheetDoc(styleDoc); // owns styleDoc from here
        if (!style) {
            xmlFreeDoc(styleDoc);
            collect(nullptr, "cannot compile the stylesheet %s\n", stylesheetPath);
            return -1;
        }
        if (stated)
            t_stylesheets.entries[stylesheetPath] = CompiledStylesheet{style, info.st_mtim, info.st_size};
    }
    xmlDocPtr data = nullptr;
    if (t_cache) {
        auto found = t_cache->documents.find(dataPath);
        if (found != t_cache->documents.end())
            data = found->second;
    }
    if (!data) {
        data = xmlReadFile(dataPath, nullptr, kParseOptions);
        if (!data) {
            if (!stated)
                xsltFreeStylesheet(style);
            collect(nullptr, "cannot read the data %s\n", dataPath);
            return -1;
        }
        setDocumentUri(data, dataPath);
        if (t_cache)
            t_cache->documents[dataPath] = data;
    }

    const std::vector<std::string> pieces = parameterPieces(parameterText);
    std::vector<const char *> params;
    for (const std::string &piece : pieces)
        params.push_back(piece.c_str());
    params.push_back(nullptr);

    // Parts a stylesheet writes itself are named relative to its output.
    std::string outputUri;
    if (outputPath && *outputPath) {
        outputUri = pathToUri(outputPath);
        const std::string path(outputPath);
        const size_t slash = path.rfind('/');
        t_writableFolder = slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
    }
    t_checkedPaths.clear();
    t_writeRefused = false;
    int result = 0;
    xsltTransformContextPtr context = xsltNewTransformContext(style, data);
    xmlDocPtr output = nullptr;
    if (!context) {
        result = -1;
    } else {
        xsltSetCtxtParseOptions(context, kParseOptions);
        output = xsltApplyStylesheetUser(style, data, params.data(), outputUri.empty() ? nullptr : outputUri.c_str(),
                                         nullptr, context);
        if (!output || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED || t_writeRefused)
            result = -1;
        xsltFreeTransformContext(context);
    }
    t_writableFolder.clear();
    t_checkedPaths.clear();

    if (result == 0) {
        if (outputPath && *outputPath) {
            if (!saveResult(outputPath, output, style)) {
                collect(nullptr, "cannot write %s\n", outputPath);
                result = -3;
            }
        } else {
            xsltSaveResultToFile(stdout, output, style);
        }
    }
    if (output)
        xmlFreeDoc(output);
    if (!t_cache)
        xmlFreeDoc(data);
    if (!stated)
        xsltFreeStylesheet(style);
    return result;
}

XsltRunCache::XsltRunCache()
{
    t_cache = new RunCache;
}

XsltRunCache::~XsltRunCache()
{
    for (auto &entry : t_cache->documents)
        xmlFreeDoc(entry.second);
    delete t_cache;
    t_cache = nullptr;
}
