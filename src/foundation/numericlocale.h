#pragma once

// The C library's number conventions for the whole process. Qt's application
// object takes every locale category from the environment, and the
// stylesheet engine and the SOAP layer write numbers through the C library:
// on a desktop with a decimal comma they would write 1,5 and NaN into files
// other programs read. The interface language is QLocale's business and does
// not depend on this.
namespace NumericLocale {

// Puts LC_NUMERIC back to "C". Every application object does this as it is
// made (a start-up routine of this library); main() calls it too so that the
// routine is linked into static builds. Call on the main thread, before other
// threads run: setlocale() is not thread-safe.
void keepC();

// True when the C library formats and reads numbers with a decimal point.
bool isC();

// For the life of the object the calling thread formats and reads numbers,
// dates and text through the "C" locale, whatever the process-wide setting;
// for work done by libraries that call the C library (the stylesheet engine)
// on worker threads.
class ThreadScope
{
public:
    ThreadScope();
    ~ThreadScope();
    ThreadScope(const ThreadScope &) = delete;
    ThreadScope &operator=(const ThreadScope &) = delete;

private:
    void *m_previous = nullptr;
};

} // namespace NumericLocale
