# Project functions: one call per target kind, so each folder's CMakeLists reads as a list.
#
# Sources are picked up by folder: <dir>/*.cpp is the logic library, <dir>/forms/**.{cpp,ui} the forms
# library, <dir>/tests/*.cpp the folder's test executable. Adding a file needs no CMake edit.

set(SOVRANE_COMMON_PCH <QString> <QStringList> <QVariant> <QList> <QHash> <QDateTime> <memory> <vector>
    <functional>)

# Unity batches: a target's sources compiled a few at a time as one translation unit, which parses the
# common headers and instantiates the common templates once per batch instead of once per file (a
# cold build of the tests takes about 40% less time). The batch files include the sources by
# their path below the source root, so a checkout in another folder compiles them from the cache.
# A source that holds a Q_OBJECT class of its own, or is named ALONE (one with a definition of its own),
# keeps a unit of its own.
# The sources of a batch share one anonymous namespace: two files may not define the same helper.
# SOVRANE_UNITY_BATCH=1 turns batches off (every source its own unit), as when hunting a clash.
set(SOVRANE_UNITY_BATCH 8 CACHE STRING "Sources per unity batch of the test programs (1: none)")

# sovrane_unity_sources(<out-var> <target> SOURCES <source>... [ALONE <source>...])
# Sets <out-var> to the sources to compile: the batch files, the sources kept apart, and the batched
# sources themselves marked as not compiled (they still show in an IDE and their changes still count).
function(sovrane_unity_sources out target)
    cmake_parse_arguments(ARG "" "" "SOURCES;ALONE" ${ARGN})
    if(SOVRANE_UNITY_BATCH LESS 2)
        set(${out} ${ARG_SOURCES} PARENT_SCOPE)
        return()
    endif()
    set(result)
    set(batched)
    set(text)
    set(count 0)
    set(index 0)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
    foreach(src IN LISTS ARG_SOURCES)
        list(APPEND result ${src})
        if(NOT src MATCHES "\\.cpp$" OR src IN_LIST ARG_ALONE)
            continue()
        endif()
        file(STRINGS ${src} own REGEX "Q_OBJECT")
        if(own)
            continue()
        endif()
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
        string(APPEND text "#include \"${rel}\"\n")
        list(APPEND batched ${src})
        math(EXPR count "${count} + 1")
        if(count EQUAL SOVRANE_UNITY_BATCH)
            file(CONFIGURE OUTPUT ${dir}/batch_${index}.cpp CONTENT "${text}")
            list(APPEND result ${dir}/batch_${index}.cpp)
            math(EXPR index "${index} + 1")
            set(count 0)
            set(text)
        endif()
    endforeach()
    if(count GREATER 0)
        file(CONFIGURE OUTPUT ${dir}/batch_${index}.cpp CONTENT "${text}")
        list(APPEND result ${dir}/batch_${index}.cpp)
    endif()
    if(batched)
        set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# One precompiled header per kind of target (logic libraries, forms libraries, test programs), made by
# a small target of that kind and reused by every other: the header costs as much to make as a dozen
# sources, and each target made its own. The maker links what the kind links, so the flags the header
# was made with are the users' flags.
function(sovrane_shared_pch target kind)
    set(maker sovrane_pch_${kind})
    if(NOT TARGET ${maker})
        set(src ${CMAKE_BINARY_DIR}/${maker}.cpp)
        file(CONFIGURE OUTPUT ${src} CONTENT "// The precompiled header's maker.\n")
        add_library(${maker} STATIC ${src})
        get_target_property(libs ${target} LINK_LIBRARIES)
        target_link_libraries(${maker} PRIVATE ${libs})
        get_target_property(opts ${target} COMPILE_OPTIONS)
        if(opts)
            target_compile_options(${maker} PRIVATE ${opts})
        endif()
        target_precompile_headers(${maker} PRIVATE ${ARGN})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${maker})
endfunction()

function(sovrane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# sovrane_logic_library(<name> DIRS <dir>... [DEPS <target>...])
# Builds <name> (no QtWidgets) from the sources of the given folders.
function(sovrane_logic_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
    set(srcs)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB dsrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
        list(APPEND srcs ${dsrc})
    endforeach()
    # A subsystem whose logic has not come yet still offers the target the later libraries link.
    if(NOT srcs)
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Sql Qt6::Network Qt6::Concurrent Qt6::Xml
        ${ARG_DEPS})
    sovrane_warnings(${name})
    sovrane_shared_pch(${name} logic ${SOVRANE_COMMON_PCH})
endfunction()

# sovrane_forms_library(<name> DIRS <dir>... [DEPS <target>...])
# Builds <name> from <dir>/forms/*.cpp and *.ui; may link every logic library.
function(sovrane_forms_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
    set(srcs)
    set(ui_dirs)
    foreach(dir IN LISTS ARG_DIRS)
        # A forms folder may be split into feature sub-folders.
        file(GLOB_RECURSE dsrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/forms/*.cpp
            ${CMAKE_SOURCE_DIR}/${dir}/forms/*.h ${CMAKE_SOURCE_DIR}/${dir}/forms/*.ui)
        list(APPEND srcs ${dsrc})
        list(APPEND ui_dirs ${CMAKE_SOURCE_DIR}/${dir}/forms)
        # A form in a feature sub-folder may have its parts in a folder below it.
        foreach(f IN LISTS dsrc)
            if(f MATCHES "\\.ui$")
                get_filename_component(ui_dir ${f} DIRECTORY)
                list(APPEND ui_dirs ${ui_dir})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES ui_dirs)
    # A subsystem whose forms have not come yet still offers the target its programs link.
    if(NOT srcs)
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${srcs})
    # A form split into classes in a sub-folder: those classes include the form's .ui from the folder above.
    set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS "${ui_dirs}")
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport ${ARG_DEPS})
    sovrane_warnings(${name})
    sovrane_shared_pch(${name} forms ${SOVRANE_COMMON_PCH} <QWidget>)
endfunction()

# sovrane_tests(<dir> [DEPS <target>...] [ALONE <source>...])
# One test executable per subsystem folder: <dir>_tests from <dir>/tests/*.cpp. Each GoogleTest
# suite becomes one ctest test per database kind (tools/list_suites.py), listed when ctest runs
# rather than at build time, since the kinds depend on whether a PostgreSQL server is given.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(sovrane_tests dir)
    cmake_parse_arguments(ARG "" "" "DEPS;ALONE" ${ARGN})
    file(GLOB tsrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/tests/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/tests/*.h)
    if(NOT tsrc)
        return()
    endif()
    string(REPLACE "/" "_" tname "${dir}_tests")
    list(TRANSFORM ARG_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)
    sovrane_unity_sources(tsrc ${tname} SOURCES ${tsrc} ALONE ${ARG_ALONE})
    add_executable(${tname} ${tsrc})
    target_link_libraries(${tname} PRIVATE sovrane_testsupport ${ARG_DEPS} GTest::gtest GTest::gmock)
    # A test's own code is compiled without optimisation: it is mostly calls into the libraries, and
    # an unoptimised unit compiles in two thirds of the time.
    target_compile_options(${tname} PRIVATE -O0)
    sovrane_warnings(${tname})
    sovrane_shared_pch(${tname} tests ${SOVRANE_COMMON_PCH} <gtest/gtest.h>)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${tname}_suites_include.cmake)
    # The list is kept per kind and made again when the executable is newer.
    file(GENERATE OUTPUT ${include_file} CONTENT "\
if(DEFINED ENV{SOVRANE_TEST_PG} AND NOT \"\$ENV{SOVRANE_TEST_PG}\" STREQUAL \"\")
    set(kinds pg)
else()
    set(kinds lite)
endif()
set(exe \"$<TARGET_FILE:${tname}>\")
set(list \"${CMAKE_CURRENT_BINARY_DIR}/${tname}_suites_\${kinds}.cmake\")
if(NOT EXISTS \"\${exe}\")
    add_test(${tname}_NOT_BUILT ${tname}_NOT_BUILT)
else()
    if(NOT EXISTS \"\${list}\" OR \"\${exe}\" IS_NEWER_THAN \"\${list}\")
        execute_process(COMMAND \"${Python3_EXECUTABLE}\" \"${CMAKE_SOURCE_DIR}/tools/list_suites.py\"
            \"\${exe}\" \"\${list}\" \"${CMAKE_SOURCE_DIR}\")
    endif()
    include(\"\${list}\")
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
