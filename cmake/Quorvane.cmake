# Helpers shared by the project's CMakeLists. Each directory lists its sources by glob so
# that adding a file to a subsystem is adding the file; CONFIGURE_DEPENDS re-globs on build.

# quorvane_sources(<out-var> <dir>... [RECURSE]) collects the .cpp files of the directories.
function(quorvane_sources out)
    cmake_parse_arguments(arg "RECURSE" "" "" ${ARGN})
    set(files "")
    foreach(dir IN LISTS arg_UNPARSED_ARGUMENTS)
        if(arg_RECURSE)
            file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
        else()
            file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
        endif()
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# The built-in field key, read from the one place that states it (the link settings), for the
# tests' environment below.
file(STRINGS ${PROJECT_SOURCE_DIR}/game/util/LinkSettings.h quorvane_key_line
     REGEX "kDefaultFieldKey = \"[^\"]+\"")
string(REGEX REPLACE ".*kDefaultFieldKey = \"([^\"]+)\".*" "\\1" QUORVANE_TEST_FIELD_KEY
       "${quorvane_key_line}")
string(LENGTH "${QUORVANE_TEST_FIELD_KEY}" quorvane_key_length)
if(NOT quorvane_key_length EQUAL 16)
    message(FATAL_ERROR "the built-in field key was not found in game/util/LinkSettings.h")
endif()

# quorvane_test(<name> DIRS <dir>... LIBS <lib>...) builds one GoogleTest program from the
# test sources of the directories and registers each of its tests with CTest.
function(quorvane_test name)
    cmake_parse_arguments(arg "" "" "DIRS;LIBS" ${ARGN})
    quorvane_sources(files ${arg_DIRS})
    if(NOT files)
        return()
    endif()
    add_executable(${name} ${files})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} quorvane_test_support GTest::gmock
                                          GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # The environment every test starts in: where the build is, and the field key fixed to
    # the built-in one, so that a developer's own key (in the environment or the settings
    # file) cannot change what the known-answer tests of the wire see.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QUORVANE_BUILD_DIR=${CMAKE_BINARY_DIR}"
                         ENVIRONMENT_MODIFICATION
                         "QUORVANE_FIELD_KEY=set:${QUORVANE_TEST_FIELD_KEY}")
endfunction()

# quorvane_include_root(<target> <base-dir> <folder>...) gives the target an include root of
# its own in the build tree, holding one link per folder (<root>/<folder> -> <base-dir>/<folder>);
# a folder may be a nested one (engine/ui) or a single header (engine/backend/Backend.h).
# Sources keep writing `#include "<folder>/X.h"`, but a header is found only by the targets
# that link the library owning its folder: the one-way dependencies between the libraries
# are checked by the compiler.
function(quorvane_include_root target base)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    foreach(folder IN LISTS ARGN)
        set(link ${root}/${folder})
        set(destination ${base}/${folder})
        if(IS_SYMLINK ${link})
            file(READ_SYMLINK ${link} current)
            if(current STREQUAL destination)
                continue()
            endif()
            file(REMOVE ${link})
        endif()
        get_filename_component(parent ${link} DIRECTORY)
        # A tree configured when a whole parent folder was one link: that link goes, so the
        # nested link is made in the build tree and never inside the sources.
        string(LENGTH "${root}" root_length)
        set(above ${parent})
        string(LENGTH "${above}" above_length)
        while(above_length GREATER root_length)
            if(IS_SYMLINK ${above})
                file(REMOVE ${above})
            endif()
            get_filename_component(above ${above} DIRECTORY)
            string(LENGTH "${above}" above_length)
        endwhile()
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${destination} ${link} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
