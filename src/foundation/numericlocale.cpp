#include "foundation/numericlocale.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace NumericLocale {

void keepC()
{
    std::setlocale(LC_NUMERIC, "C");
}

bool isC()
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    return std::strcmp(text, "1.5") == 0;
}

namespace {

locale_t cLocale()
{
    // Made once and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

} // namespace

ThreadScope::ThreadScope()
{
    if (const locale_t c = cLocale())
        m_previous = uselocale(c);
}

ThreadScope::~ThreadScope()
{
    if (m_previous)
        uselocale(static_cast<locale_t>(m_previous));
}

} // namespace NumericLocale

namespace {

// Runs as every QCoreApplication, QGuiApplication or QApplication is made,
// right after it has taken the locale from the environment.
void keepCOnStart()
{
    NumericLocale::keepC();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(keepCOnStart)
