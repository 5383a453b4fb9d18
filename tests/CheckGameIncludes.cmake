# Fails when a file under game/ includes anything but the C++ standard library or game/'s own
# headers: the rules must build and run without any GUI, audio or system library. With
# ALLOWED_DIRS (a list) it checks another folder, levels/, whose files may also include those
# folders' headers.
cmake_minimum_required(VERSION 3.22)
get_filename_component(checked ${GAME_DIR} NAME)
file(GLOB files ${GAME_DIR}/*.h ${GAME_DIR}/*.cpp)
set(standard_headers algorithm array atomic bit cassert charconv chrono climits cmath cstddef
    cerrno cstdint cstdio cstdlib cstring ctime deque exception filesystem fstream functional
    iostream istream iterator limits map memory numeric optional queue random span sstream
    stdexcept string string_view system_error tuple type_traits unordered_map utility vector)
set(problems "")
foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "<([^>]+)>")
            if(NOT CMAKE_MATCH_1 IN_LIST standard_headers)
                string(APPEND problems "${file}: ${line}\n")
            endif()
        elseif(line MATCHES "\"([^\"]+)\"")
            set(found FALSE)
            foreach(dir IN ITEMS ${GAME_DIR} ${ALLOWED_DIRS})
                if(EXISTS ${dir}/${CMAKE_MATCH_1})
                    set(found TRUE)
                endif()
            endforeach()
            if(NOT found)
                string(APPEND problems "${file}: ${line}\n")
            endif()
        endif()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "${checked}/ must include only the standard library and its own "
        "headers:\n${problems}")
endif()
message(STATUS "${checked}/ includes only the standard library and its own headers")
