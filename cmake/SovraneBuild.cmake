# Compiler, cache and linker settings of every build folder.
#
# The compiler cache is shared by every checkout of the tree on a machine (a developer's folder, a
# clean clone beside it): paths below the source root are hashed relative to it, the working folder
# is left out of the hash and debug info names files relative to the root, so a second checkout of
# the same commit compiles from the cache. The cache finds a source's headers from the compiler's own
# dependency output instead of running the preprocessor a second time on every miss. An object built
# on a precompiled header is keyed by the header's checksum file (tools/compile_cached.sh), not by the
# header's own bytes, which differ from one build to the next.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=1
        CCACHE_DEPEND=1
        CCACHE_INODECACHE=1
        CCACHE_MAXSIZE=20G
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_PCH_EXTSUM=1
        ${CMAKE_SOURCE_DIR}/tools/compile_cached.sh ${CCACHE_PROGRAM})
endif()

# Source and build paths leave the objects: the same source gives the same object in any folder.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)

# The tests' build (RelWithDebInfo, the default preset) optimises lightly and keeps line tables only: a
# backtrace and a debugger's step still name file and line, at a fraction of full debug info's compile,
# link and disk time. SOVRANE_FULL_DEBUG_INFO brings full debug info back. Release (the benchmarks) is
# left as it is.
option(SOVRANE_FULL_DEBUG_INFO "Full debug info (variables and types) in debug-info builds" OFF)
if(NOT SOVRANE_FULL_DEBUG_INFO)
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
endif()

# The quickest linker installed that links here: mold, then lld, else the system's.
include(CheckLinkerFlag)
foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} SOVRANE_HAS_LD_${linker})
    if(SOVRANE_HAS_LD_${linker})
        add_link_options(-fuse-ld=${linker})
        break()
    endif()
endforeach()

# Qt's test library puts the folder of every target that links it on each compile line
# (QT_TESTCASE_SOURCEDIR and _BUILDDIR, read only by QFINDTESTDATA, which no test here uses). An
# absolute path on the command line is in the cache's key, so every test object and precompiled header
# would miss in any folder but the one that built it. Called once the Qt packages are found.
function(sovrane_strip_test_paths)
    if(NOT TARGET Qt6::Test)
        return()
    endif()
    get_target_property(defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    list(FILTER defs EXCLUDE REGEX "^QT_TESTCASE_(SOURCE|BUILD)DIR=")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${defs}")
endfunction()
