# The compiler's runtime DLLs that every program built for Windows needs: copied beside the
# programs in the build folder, so that they run from there, and installed beside them.
set(GRB_WINDOWS_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        message(FATAL_ERROR "The compiler's runtime ${dll} is missing")
    endif()
    file(REAL_PATH ${found} found)
    list(APPEND GRB_WINDOWS_RUNTIME_DLLS ${found})
    file(COPY ${found} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()
