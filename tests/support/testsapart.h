#pragma once

// A test program whose slowest functions the suite runs as tests of their own
// (tallyvox_test_apart in cmake/TallyvoxTesting.cmake), beside the rest, so
// that each stays far within its time on a loaded machine. Started without
// arguments and with TALLYVOX_TEST_APART naming functions (commas between
// them), the program runs every other test function; started with
// arguments, it runs what they name, as any QtTest program.

#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QtGlobal>
#include <QtTest>

#include <vector>

namespace testsapart {

// The test functions QtTest would run: the private slots without
// parameters, less the fixtures and the data functions.
inline QList<QByteArray> testFunctions(const QMetaObject &meta)
{
    QList<QByteArray> functions;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0)
            continue;
        const QByteArray name = method.name();
        if (name == "initTestCase" || name == "cleanupTestCase" || name == "init" || name == "cleanup"
            || name.endsWith("_data"))
            continue;
        functions << name;
    }
    return functions;
}

// argv as it is, or, when the program was started without arguments and
// TALLYVOX_TEST_APART is set, the program's name and every test function
// not named there (argc set to match). The strings live as long as the
// program.
inline char **lessTheFunctionsApart(const QMetaObject &meta, int &argc, char **argv)
{
    const QByteArray apart = qgetenv("TALLYVOX_TEST_APART");
    if (argc != 1 || apart.isEmpty())
        return argv;
    const QList<QByteArray> named = apart.split(',');
    static std::vector<QByteArray> kept;
    kept.emplace_back(argv[0]);
    for (const QByteArray &function : testFunctions(meta)) {
        if (!named.contains(function))
            kept.push_back(function);
    }
    static std::vector<char *> arguments;
    for (QByteArray &argument : kept)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    argc = int(arguments.size()) - 1;
    return arguments.data();
}

} // namespace testsapart

// QTEST_MAIN and QTEST_GUILESS_MAIN, less the functions the suite runs apart.
#define TALLYVOX_TEST_MAIN(TestObject)                                                      \
    int main(int argc, char *argv[])                                                        \
    {                                                                                       \
        argv = testsapart::lessTheFunctionsApart(TestObject::staticMetaObject, argc, argv); \
        QTEST_MAIN_IMPL(TestObject)                                                         \
    }

#define TALLYVOX_TEST_GUILESS_MAIN(TestObject)                                              \
    int main(int argc, char *argv[])                                                        \
    {                                                                                       \
        argv = testsapart::lessTheFunctionsApart(TestObject::staticMetaObject, argc, argv); \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                  \
        QCoreApplication app(argc, argv);                                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                            \
        TestObject tc;                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                          \
        return QTest::qExec(&tc, argc, argv);                                               \
    }
