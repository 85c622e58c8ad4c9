# Sanitizer builds: every test runs with the suppressions of tests/sanitizers,
# which name only Qt's and the system's libraries.
set(TALLYVOX_SANITIZER_ENVIRONMENT "")
if(TALLYVOX_SANITIZE STREQUAL "address")
  # Whole allocation stacks, 128 frames deep (the fast unwinder stops at the
  # first frame of Qt, built without frame pointers, and the XSLT processor
  # recurses deep), so that a suppression can name the Qt function that made
  # a leaked allocation. Several times slower.
  # The sanitizers split their options at spaces: the path is quoted for a
  # checkout in a folder such as "x (1)".
  set(TALLYVOX_SANITIZER_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=\"${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp\" print_suppressions=0"
    "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=128")
elseif(TALLYVOX_SANITIZE STREQUAL "thread")
  set(TALLYVOX_SANITIZER_ENVIRONMENT
    "TSAN_OPTIONS=suppressions=\"${CMAKE_SOURCE_DIR}/tests/sanitizers/tsan.supp\" second_deadlock_stack=1 ignore_noninstrumented_modules=1")
endif()

# tallyvox_sanitized_test(<test>)
#   A test that runs a program of ours, however it is registered, runs in a
#   sanitizer build with the suppressions and options above, and longer:
#   instrumented programs run several times slower.
function(tallyvox_sanitized_test name)
  if(NOT TALLYVOX_SANITIZE)
    return()
  endif()
  # QtTest ends a test function after 5 minutes: give it the same slack.
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${TALLYVOX_SANITIZER_ENVIRONMENT}
               QTEST_FUNCTION_TIMEOUT=1200000)
  get_test_property(${name} TIMEOUT timeout)
  if(NOT timeout)
    set(timeout 1500)
  endif()
  math(EXPR timeout "${timeout} * 4")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
endfunction()

# tallyvox_fast_allocation_stacks(<test>)
#   Under AddressSanitizer, the test records allocation stacks with the fast
#   unwinder: for a test that makes hundreds of megabytes in small pieces,
#   where a whole stack at every allocation would take it past its time. Its
#   leak check must then hold without the suppressions that name Qt frames.
function(tallyvox_fast_allocation_stacks name)
  if(NOT TALLYVOX_SANITIZE STREQUAL "address")
    return()
  endif()
  get_test_property(${name} ENVIRONMENT environment)
  list(TRANSFORM environment REPLACE "fast_unwind_on_malloc=0" "fast_unwind_on_malloc=1")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# tallyvox_add_test(<name> SOURCES <files...> [GUI] [XVFB] [LIBS <libs...>] [TIMEOUT <s>])
#   One QtTest executable registered with ctest. Every test runs with
#   QT_QPA_PLATFORM=offscreen unless XVFB is given, in which case it runs under
#   xvfb-run and the test itself skips when no X server can be had.
#
# <QtTest> brings all of QtCore (and QtGui and QtWidgets in GUI tests): some
# seconds of every test's compile. It is compiled once per kind of test, in a
# precompiled header that every test of that kind reuses; the host programs
# are built like the tests (same flags and libraries) so the header fits.
function(_tallyvox_test_pch_host kind)
  set(host tallyvox_testpch_${kind})
  if(TARGET ${host})
    return()
  endif()
  add_executable(${host} ${CMAKE_SOURCE_DIR}/tests/support/pchhost.cpp)
  target_link_libraries(${host} PRIVATE tallyvox_testsupport tallyvox_core Qt5::Test)
  if(kind STREQUAL "gui")
    target_link_libraries(${host} PRIVATE tallyvox_ui Qt5::Widgets)
  endif()
  target_precompile_headers(${host} PRIVATE <QtTest> <QString> <QStringList> <QMap> <QList> <memory> <functional>)
endfunction()

function(tallyvox_add_test name)
  cmake_parse_arguments(T "GUI;XVFB" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tallyvox_testsupport tallyvox_core Qt5::Test ${T_LIBS})
  if(T_GUI OR T_XVFB)
    target_link_libraries(${name} PRIVATE tallyvox_ui Qt5::Widgets)
    set(pch_kind gui)
  else()
    set(pch_kind core)
  endif()
  if(TALLYVOX_TEST_PCH)
    _tallyvox_test_pch_host(${pch_kind})
    target_precompile_headers(${name} REUSE_FROM tallyvox_testpch_${pch_kind})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(T_XVFB)
    find_program(XVFB_RUN xvfb-run)
    if(XVFB_RUN)
      add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "TALLYVOX_TEST_XVFB=1;TALLYVOX_TEST_BUILDDIR=${CMAKE_CURRENT_BINARY_DIR}")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TALLYVOX_TEST_BUILDDIR=${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  set_target_properties(${name} PROPERTIES TALLYVOX_TEST_TIMEOUT ${T_TIMEOUT})
  # QtTest stops a row after 300 s of its own; a program given longer has
  # rows that wait out servers' deadlines, slower on a loaded machine.
  if(T_TIMEOUT GREATER 300)
    math(EXPR row_ms "${T_TIMEOUT} * 1000")
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=${row_ms}")
  endif()
  tallyvox_sanitized_test(${name})
endfunction()

# tallyvox_test_apart(<test> <part> [TIMEOUT <s>] FUNCTIONS <functions...>)
#   Runs those functions of a test program (one whose main is
#   TALLYVOX_TEST_MAIN or TALLYVOX_TEST_GUILESS_MAIN, tests/support/testsapart.h)
#   as a test of its own, <test>_<part>, and the test <test> runs every other
#   function: a program whose rows take minutes is cut into tests that each
#   stay far within their time on a loaded machine, and run at the same time.
#   TIMEOUT: the part's (default: the program's own).
function(tallyvox_test_apart name part)
  cmake_parse_arguments(A "" "TIMEOUT" "FUNCTIONS" ${ARGN})
  get_target_property(timeout ${name} TALLYVOX_TEST_TIMEOUT)
  if(A_TIMEOUT)
    set(timeout ${A_TIMEOUT})
  endif()
  set(part_name ${name}_${part})
  add_test(NAME ${part_name} COMMAND ${name} ${A_FUNCTIONS})
  set_tests_properties(${part_name} PROPERTIES TIMEOUT ${timeout}
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TALLYVOX_TEST_BUILDDIR=${CMAKE_CURRENT_BINARY_DIR}")
  if(timeout GREATER 300)
    math(EXPR row_ms "${timeout} * 1000")
    set_property(TEST ${part_name} APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=${row_ms}")
  endif()
  tallyvox_sanitized_test(${part_name})
  # The program's own test leaves out every function run apart.
  set_property(TARGET ${name} APPEND PROPERTY TALLYVOX_TEST_APART ${A_FUNCTIONS})
  get_target_property(apart ${name} TALLYVOX_TEST_APART)
  string(REPLACE ";" "," apart "${apart}")
  get_test_property(${name} ENVIRONMENT environment)
  list(FILTER environment EXCLUDE REGEX "^TALLYVOX_TEST_APART=")
  list(APPEND environment "TALLYVOX_TEST_APART=${apart}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# tallyvox_add_unprivileged_test(<name> <test target> <test functions...>)
#   Runs the given functions of a test program again as user nobody, where
#   read-only folders really refuse writes. Registered only when the build runs
#   as root (the only case where the plain run skips them) and setpriv exists.
find_program(SETPRIV_PROGRAM setpriv)
execute_process(COMMAND id -u OUTPUT_VARIABLE TALLYVOX_BUILD_UID OUTPUT_STRIP_TRAILING_WHITESPACE)
function(tallyvox_add_unprivileged_test name target)
  if(NOT SETPRIV_PROGRAM OR NOT TALLYVOX_BUILD_UID STREQUAL "0")
    return()
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-as-nobody.sh
                   $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR} ${ARGN})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       TIMEOUT 120 SKIP_RETURN_CODE 77)
  tallyvox_sanitized_test(${name})
endfunction()
