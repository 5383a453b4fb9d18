# Fails when a file under game/ includes anything but the C++ standard library or game/'s own
# headers: the rules must build and run without any GUI, audio or system library.
cmake_minimum_required(VERSION 3.22)
file(GLOB files ${GAME_DIR}/*.h ${GAME_DIR}/*.cpp)
set(standard_headers algorithm array bit cassert charconv chrono cmath cstddef cstdint cstdio cstdlib
    cstring deque exception filesystem fstream functional iostream iterator limits map memory
    numeric optional random span sstream stdexcept string string_view system_error tuple
    type_traits unordered_map utility vector)
set(problems "")
foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "<([^>]+)>")
            if(NOT CMAKE_MATCH_1 IN_LIST standard_headers)
                string(APPEND problems "${file}: ${line}\n")
            endif()
        elseif(line MATCHES "\"([^\"]+)\"")
            if(NOT EXISTS ${GAME_DIR}/${CMAKE_MATCH_1})
                string(APPEND problems "${file}: ${line}\n")
            endif()
        endif()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "game/ must include only the standard library and its own headers:\n"
        "${problems}")
endif()
message(STATUS "game/ includes only the standard library and its own headers")
