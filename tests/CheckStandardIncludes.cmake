# Fails when a file in CHECKED_DIR includes anything but the C++ standard library or the
# folder's own headers: the rules, the flow and the level library must build and run without any
# GUI, audio or system library. ALLOWED_DIRS (a list) names the folders whose headers it may
# include as well (the layers below it).
cmake_minimum_required(VERSION 3.22)
get_filename_component(checked ${CHECKED_DIR} NAME)
file(GLOB files ${CHECKED_DIR}/*.h ${CHECKED_DIR}/*.cpp)
if(NOT files)
    message(FATAL_ERROR "${CHECKED_DIR} holds no sources to check")
endif()
set(standard_headers algorithm array atomic bit cassert charconv chrono climits cmath cstddef
    cerrno cstdint cstdio cstdlib cstring ctime deque exception filesystem fstream functional
    initializer_list iostream istream iterator limits map memory numeric optional queue random
    span set sstream stdexcept string string_view system_error tuple type_traits unordered_map
    utility vector)
set(problems "")
foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "<([^>]+)>")
            if(NOT CMAKE_MATCH_1 IN_LIST standard_headers)
                cmake_path(GET file FILENAME name)
                string(APPEND problems "${checked}/${name}: ${line}\n")
            endif()
        elseif(line MATCHES "\"([^\"]+)\"")
            set(found FALSE)
            foreach(dir IN ITEMS ${CHECKED_DIR} ${ALLOWED_DIRS})
                if(EXISTS ${dir}/${CMAKE_MATCH_1})
                    set(found TRUE)
                endif()
            endforeach()
            if(NOT found)
                cmake_path(GET file FILENAME name)
                string(APPEND problems "${checked}/${name}: ${line}\n")
            endif()
        endif()
    endforeach()
endforeach()
if(problems)
    # The list goes out as it is: a fatal error's text is wrapped at a width that depends on
    # the length of the paths in it.
    message(NOTICE "${checked}/ must include only the standard library and its own headers:\n"
        "${problems}")
    message(FATAL_ERROR "${checked}/ includes other headers (listed above)")
endif()
message(STATUS "${checked}/ includes only the standard library and its own headers")
