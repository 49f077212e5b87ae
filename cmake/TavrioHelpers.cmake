# Common Qt headers compiled once per target.
set(TAVRIO_PCH_HEADERS
    <QtCore/QString>
    <QtCore/QByteArray>
    <QtCore/QObject>
    <QtCore/QPointer>
    <QtCore/QVector>
    <QtCore/QList>
    <QtCore/QMap>
    <QtCore/QFile>
    <QtCore/QDir>
    <QtCore/QDateTime>
    <QtCore/QEvent>
    <QtCore/QCoreApplication>
    <memory>
    <functional>
    <vector>
    <string>
    <map>
    <algorithm>
)
set(TAVRIO_PCH_GUI_HEADERS
    ${TAVRIO_PCH_HEADERS}
    <QtGui/QImage>
    <QtGui/QPainter>
    <QtGui/QColor>
    <QtGui/QFont>
    <QtGui/QPixmap>
    <QtWidgets/QWidget>
    <QtWidgets/QApplication>
)

# Sources of a library folder: everything below it, minus the files of the
# other platform.
function(tavrio_collect_sources out_var)
    set(collected)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
        list(APPEND collected ${found})
    endforeach()
    if(APPLE)
        list(FILTER collected EXCLUDE REGEX "/platform/linux/|_linux\\.(cpp|h)$")
        foreach(dir IN LISTS ARGN)
            file(GLOB_RECURSE found_mm CONFIGURE_DEPENDS ${dir}/*.mm)
            list(APPEND collected ${found_mm})
        endforeach()
    else()
        list(FILTER collected EXCLUDE REGEX "/platform/mac/|_mac\\.(cpp|h)$")
    endif()
    set(${out_var} ${collected} PARENT_SCOPE)
endfunction()

function(tavrio_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# The environment of every test: one entry, as the discovered tests take
# the property list in pairs. The sanitizers' own options are compiled
# into the test main (tests/support/test_main.cpp).
set(TAVRIO_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The time-out of every test: a test that hangs ends there and the run goes
# on. The sanitizers slow a test down a few times.
set(TAVRIO_TEST_TIMEOUT 60)
if(TAVRIO_SANITIZE OR TAVRIO_FUZZ)
    set(TAVRIO_TEST_TIMEOUT_FACTOR 4)
else()
    set(TAVRIO_TEST_TIMEOUT_FACTOR 1)
endif()
# For a test added by hand (add_test).
math(EXPR TAVRIO_TEST_TIMEOUT_SCALED "${TAVRIO_TEST_TIMEOUT} * ${TAVRIO_TEST_TIMEOUT_FACTOR}")
# The environment of the program started with the simulated printer under
# the address sanitizer: Qt's caches left at its exit are no leak of ours.
set(TAVRIO_PROGRAM_SANITIZE_ENVIRONMENT "")
if(TAVRIO_SANITIZE OR TAVRIO_FUZZ)
    set(TAVRIO_PROGRAM_SANITIZE_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# Suites that also run whole in one process, as one test per process hides
# what a test leaves behind for the next: make test runs each test in a
# process of its own, make sanitize runs these suites whole in one process
# each under the sanitizers (where what a test leaves is also a use after
# free), instead of in shards. Once is enough: a second whole run in make
# test was a sixth of its time. The longest takes some seven minutes on
# two cores.
set(TAVRIO_ONE_PROCESS_SUITES graphics_tests right_bar_tests dialog_tests MainWindow_tests
    CACHE STRING "Suites that run whole in one process under the sanitizers")
set(TAVRIO_ONE_PROCESS_TIMEOUT 1800)

# One GoogleTest executable per test folder; its tests carry its name as
# their label (ctest -L net_tests). A suite whose tests need longer than
# TAVRIO_TEST_TIMEOUT seconds gives TIMEOUT and says why.
#   tavrio_add_test_suite(NAME name SOURCES ... LIBS ... [TIMEOUT s] [NO_DISCOVER])
function(tavrio_add_test_suite)
    cmake_parse_arguments(T "NO_DISCOVER" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT ${TAVRIO_TEST_TIMEOUT})
    endif()
    math(EXPR timeout "${T_TIMEOUT} * ${TAVRIO_TEST_TIMEOUT_FACTOR}")
    add_executable(${T_NAME} ${T_SOURCES})
    # Names in the frames that a crashing test prints.
    set_target_properties(${T_NAME} PROPERTIES ENABLE_EXPORTS ON)
    target_link_libraries(${T_NAME} PRIVATE tavrio_test_support ${T_LIBS})
    target_precompile_headers(${T_NAME} REUSE_FROM tavrio_test_support)
    add_dependencies(${T_NAME} tavrio_resources)
    tavrio_warnings(${T_NAME})
    if(TAVRIO_UNITY_TESTS)
        set_target_properties(${T_NAME} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAVRIO_UNITY_TEST_BATCH})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            # Classes of one file's anonymous namespace used in another
            # file's types warn only because they share a batch.
            target_compile_options(${T_NAME} PRIVATE -Wno-subobject-linkage)
        endif()
        foreach(src IN LISTS T_SOURCES)
            get_filename_component(abs ${src} ABSOLUTE)
            file(RELATIVE_PATH rel ${TAVRIO_TESTS_DIR} ${abs})
            if(rel IN_LIST TAVRIO_UNITY_ALONE)
                set_source_files_properties(${src} PROPERTIES
                    SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endif()
    if((TAVRIO_FUZZ OR TAVRIO_SANITIZE MATCHES "address")
            AND T_NAME IN_LIST TAVRIO_ONE_PROCESS_SUITES)
        # Started first (its cost): the others fill the cores beside it.
        add_test(NAME ${T_NAME}_one_process
            COMMAND ${T_NAME} --gtest_brief=1
            WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        set_tests_properties(${T_NAME}_one_process PROPERTIES
            ENVIRONMENT "${TAVRIO_TEST_ENVIRONMENT}"
            LABELS "${T_NAME};one_process" TIMEOUT ${TAVRIO_ONE_PROCESS_TIMEOUT}
            COST 100000)
        return()
    endif()
    if((TAVRIO_SANITIZE OR TAVRIO_FUZZ) AND T_NAME IN_LIST TAVRIO_SHARDED_SUITES)
        # A suite that passes whole in one process (SANITIZE_SHARDED_SUITES
        # of the Makefile) runs under the sanitizers in a few shards of one
        # process each: every test still runs under CTest, without a
        # start-up of the instrumented program per test (the graphics
        # suite: a third of the time). A shard of some forty tests takes
        # well under a minute; its time-out is two tests' worth.
        math(EXPR shard_timeout "${timeout} * 2")
        foreach(shard RANGE 0 7)
            add_test(NAME ${T_NAME}_shard_${shard}
                COMMAND ${T_NAME} --gtest_brief=1
                WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
            set_tests_properties(${T_NAME}_shard_${shard} PROPERTIES
                ENVIRONMENT "${TAVRIO_TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=8;GTEST_SHARD_INDEX=${shard}"
                LABELS ${T_NAME} TIMEOUT ${shard_timeout})
        endforeach()
        return()
    endif()
    gtest_discover_tests(${T_NAME}
        WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${TAVRIO_TEST_ENVIRONMENT}" LABELS ${T_NAME}
            TIMEOUT ${timeout})
endfunction()

# The xvfb-run command of one test on a screen of `screen` (1600x1000 and
# the like), in `var`. Each test looks for a free display from a number of
# its own: runs started at once from one number all took the first free
# one, and all but one found no server there.
#   tavrio_xvfb_command(var screen)
function(tavrio_xvfb_command var screen)
    get_property(display GLOBAL PROPERTY TAVRIO_XVFB_DISPLAY)
    if(NOT display)
        set(display 200)
    endif()
    math(EXPR next "${display} + 1")
    set_property(GLOBAL PROPERTY TAVRIO_XVFB_DISPLAY ${next})
    set(${var} ${TAVRIO_XVFB_RUN} -a -n ${display} -s "-screen 0 ${screen}x24"
        PARENT_SCOPE)
endfunction()

# Tests of `suite` that need a real X server: one CTest test that runs the
# suite's binary, limited to `filter`, with the xcb platform under Xvfb. It
# is registered only where xvfb-run exists, and its environment replaces the
# offscreen platform the discovered tests run with.
#   tavrio_add_xvfb_test(NAME name SUITE suite FILTER gtest-filter)
function(tavrio_add_xvfb_test)
    cmake_parse_arguments(X "" "NAME;SUITE;FILTER;SCREEN" "" ${ARGN})
    find_program(TAVRIO_XVFB_RUN xvfb-run)
    if(NOT TAVRIO_XVFB_RUN)
        return()
    endif()
    if(NOT X_SCREEN)
        set(X_SCREEN 1600x1000)
    endif()
    tavrio_xvfb_command(xvfb ${X_SCREEN})
    add_test(NAME ${X_NAME}
        COMMAND ${xvfb}
            $<TARGET_FILE:${X_SUITE}> --gtest_filter=${X_FILTER}
        WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    set_tests_properties(${X_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb"
        LABELS "${X_SUITE};xvfb")
endfunction()

# A library of the program compiles in unity batches (TAVRIO_UNITY_LIBRARIES),
# but for the files of TAVRIO_UNITY_LIBRARY_ALONE (paths below the root);
# under the sanitizers the files of TAVRIO_SANITIZE_OPTIMISED take -O1.
# Call from the folder that adds the library: source properties are the
# folder's.
#   tavrio_unity_library(target sources...)
function(tavrio_unity_library target)
    if(TAVRIO_SANITIZE OR TAVRIO_FUZZ)
        foreach(src IN LISTS ARGN)
            file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
            if(rel IN_LIST TAVRIO_SANITIZE_OPTIMISED)
                # A file with options of its own compiles alone, and
                # without the library's header made at -O0.
                set_source_files_properties(${src} PROPERTIES
                    COMPILE_OPTIONS -O1 SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endforeach()
    endif()
    if(NOT TAVRIO_UNITY_LIBRARIES)
        return()
    endif()
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAVRIO_UNITY_LIBRARY_BATCH})
    foreach(src IN LISTS ARGN)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
        if(rel IN_LIST TAVRIO_UNITY_LIBRARY_ALONE)
            set_source_files_properties(${src} PROPERTIES
                SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

# The program's own libraries are static, but in the sanitizer and fuzz
# folder (TAVRIO_SHARED_LIBRARIES): there every test and fuzz executable
# held its own instrumented copy of the whole program, some 470 MB each
# and 12 GB in all, more than a CI machine's disk could be counted on to
# hold. Shared, the program is on disk once.
option(TAVRIO_SHARED_LIBRARIES "Build the program's libraries shared" OFF)
if(TAVRIO_SHARED_LIBRARIES)
    set(TAVRIO_LIBRARY_TYPE SHARED)
else()
    set(TAVRIO_LIBRARY_TYPE STATIC)
endif()
# No export macro: every symbol is visible either way, and without the
# define a shared library's objects are the static ones, which the
# compiler cache then serves to both.
function(tavrio_library_settings target)
    if(TAVRIO_SHARED_LIBRARIES)
        set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
    endif()
endfunction()

# A library made of every source below `dir`; header-only until the folder
# holds a .cpp, so a module can be laid out before its code lands.
#   tavrio_add_library(NAME name DIR dir [INCLUDE dir...] [LIBS ...] [GUI])
function(tavrio_add_library)
    cmake_parse_arguments(L "GUI" "NAME" "DIRS;INCLUDE;LIBS" ${ARGN})
    tavrio_collect_sources(sources ${L_DIRS})
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|c|mm)$")
    if(compiled)
        add_library(${L_NAME} ${TAVRIO_LIBRARY_TYPE} ${sources})
        tavrio_library_settings(${L_NAME})
        target_include_directories(${L_NAME} PUBLIC ${L_INCLUDE})
        target_link_libraries(${L_NAME} PUBLIC ${L_LIBS})
        if(L_GUI)
            target_precompile_headers(${L_NAME} PRIVATE ${TAVRIO_PCH_GUI_HEADERS})
        else()
            target_precompile_headers(${L_NAME} PRIVATE ${TAVRIO_PCH_HEADERS})
        endif()
        tavrio_warnings(${L_NAME})
        tavrio_unity_library(${L_NAME} ${compiled})
    else()
        add_library(${L_NAME} INTERFACE)
        target_include_directories(${L_NAME} INTERFACE ${L_INCLUDE})
        target_link_libraries(${L_NAME} INTERFACE ${L_LIBS})
    endif()
endfunction()

# The interface text table is generated from the English language file at
# every build where that file or its generator changed.
#   tavrio_add_lang_auto(target)
function(tavrio_add_lang_auto target)
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    set(lang_strings ${CMAKE_SOURCE_DIR}/Resources/langs/lang.strings)
    set(lang_generator ${CMAKE_SOURCE_DIR}/codegen/lang/gen_lang_auto.py)
    set(lang_auto_files ${TAVRIO_GEN_DIR}/lang_auto.h ${TAVRIO_GEN_DIR}/lang_auto.cpp)
    add_custom_command(
        OUTPUT ${lang_auto_files}
        COMMAND Python3::Interpreter ${lang_generator} ${lang_strings} ${TAVRIO_GEN_DIR}
        DEPENDS ${lang_generator} ${lang_strings}
        COMMENT "Generating the interface text table"
        VERBATIM)
    target_sources(${target} PRIVATE ${lang_auto_files})
    set_source_files_properties(${lang_auto_files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The files of one unity batch share their private names: two functions of
# one name become overloads, and a call may bind to the other file's
# without a word. Every target compiled in batches waits for a check of the
# batches CMake wrote (tools/check-unity-names), which fails the build on
# such a name. Call once, after every target is added.
function(tavrio_check_unity_names)
    set(targets)
    set(dirs ${CMAKE_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${children})
        get_property(dir_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS dir_targets)
            get_target_property(unity ${target} UNITY_BUILD)
            if(unity)
                list(APPEND targets ${target})
            endif()
        endforeach()
    endwhile()
    if(NOT targets)
        return()
    endif()
    set(sources)
    foreach(target IN LISTS targets)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(target_sources ${target} SOURCES)
        foreach(src IN LISTS target_sources)
            if(src MATCHES "\\.(cpp|c)$" AND NOT src MATCHES "\\$<")
                if(NOT IS_ABSOLUTE ${src})
                    set(src ${dir}/${src})
                endif()
                # Generated files are no one's to rename, and would make
                # the check wait for their generators.
                string(FIND ${src} ${CMAKE_BINARY_DIR}/ generated)
                if(NOT generated EQUAL 0 AND EXISTS ${src})
                    list(APPEND sources ${src})
                endif()
            endif()
        endforeach()
    endforeach()
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    set(checker ${CMAKE_SOURCE_DIR}/tools/check-unity-names)
    set(stamp ${CMAKE_BINARY_DIR}/unity_names.stamp)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND Python3::Interpreter ${checker} ${CMAKE_BINARY_DIR} ${stamp}
        DEPENDS ${checker} ${sources}
        COMMENT "Checking the unity batches for private names defined twice"
        VERBATIM)
    add_custom_target(unity_names DEPENDS ${stamp})
    foreach(target IN LISTS targets)
        add_dependencies(${target} unity_names)
    endforeach()
endfunction()
