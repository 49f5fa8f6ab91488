# Generates the preload table (app/PreloadList.h) from assets/preload-list.txt: one asset path
# a line, in load order. Sets quorvane_preload_list_cpp to the generated source. CMake reruns
# when the list changes.
set(QUORVANE_PRELOAD_LIST_SOURCE ${PROJECT_SOURCE_DIR}/assets/preload-list.txt)
if(NOT EXISTS ${QUORVANE_PRELOAD_LIST_SOURCE})
    message(FATAL_ERROR "The image preload list ${QUORVANE_PRELOAD_LIST_SOURCE} is missing")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVANE_PRELOAD_LIST_SOURCE})

file(STRINGS ${QUORVANE_PRELOAD_LIST_SOURCE} quorvane_preload_paths)
set(QUORVANE_PRELOAD_LIST_ENTRIES "")
set(QUORVANE_PRELOAD_LIST_COUNT 0)
foreach(path IN LISTS quorvane_preload_paths)
    string(STRIP "${path}" path)
    if(path STREQUAL "")
        continue()
    endif()
    # Paths become C string literals as they stand, so only plain path characters pass.
    if(NOT path MATCHES "^[A-Za-z0-9_./-]+$")
        message(FATAL_ERROR "Preload list: \"${path}\" is not a plain relative asset path")
    endif()
    string(APPEND QUORVANE_PRELOAD_LIST_ENTRIES "    \"${path}\",\n")
    math(EXPR QUORVANE_PRELOAD_LIST_COUNT "${QUORVANE_PRELOAD_LIST_COUNT} + 1")
endforeach()

set(quorvane_preload_list_cpp ${CMAKE_CURRENT_BINARY_DIR}/app/PreloadList.cpp)
configure_file(${CMAKE_CURRENT_LIST_DIR}/PreloadList.cpp.in ${quorvane_preload_list_cpp} @ONLY)
