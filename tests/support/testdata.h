#pragma once

#include <QtTest>

// QFINDTESTDATA, also when the compiler saw the source under a relative path
// (a compiler cache rewriting paths): the test's build folder, given by ctest,
// anchors the relative path.
#define TALLYVOX_FINDTESTDATA(base) \
    QTest::qFindTestData(base, __FILE__, __LINE__, qgetenv("TALLYVOX_TEST_BUILDDIR").constData())
