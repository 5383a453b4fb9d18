# Fails when a file under the folders of CHECKED_DIRS (a list) includes a header of the
# operating system or of a system library other than Qt: X11, PulseAudio, ALSA, FluidSynth,
# FFmpeg, POSIX, Win32, SDL. Those calls live in platform/, behind its interfaces, so that a port
# to another system replaces that folder alone.
cmake_minimum_required(VERSION 3.22)
set(files "")
foreach(dir IN LISTS CHECKED_DIRS)
    file(GLOB_RECURSE found ${dir}/*.h ${dir}/*.hpp ${dir}/*.cpp ${dir}/*.cc)
    list(APPEND files ${found})
endforeach()
if(NOT files)
    message(FATAL_ERROR "No sources to check in ${CHECKED_DIRS}")
endif()
# The headers' names: folders of system libraries, then single POSIX, Win32 and SDL headers
# (SDL's are included by their bare names, SDL.h and SDL_*.h).
set(system_folders X11 GL pulse alsa sound fluidsynth sys arpa netinet net linux asm bits gnu
    libudev dbus wayland xcb SDL2 libavutil libavcodec libavformat libavdevice libavfilter
    libswscale libswresample va vdpau)
set(system_headers fluidsynth unistd fcntl pwd grp dlfcn poll pthread signal spawn termios dirent
    sched semaphore syslog netdb ifaddrs link elf libgen glob fnmatch wordexp utmp execinfo malloc
    alloca features windows winbase windef winuser wingdi winerror winnt mmsystem mmreg shlobj
    shellapi shlwapi objbase combaseapi io direct process conio tlhelp32 psapi dbghelp winsock2
    ws2tcpip sdl sdl_[a-z0-9_]+)
list(JOIN system_folders "|" folders)
list(JOIN system_headers "|" names)
string(TOLOWER "${folders}" folders)
string(TOLOWER "${names}" names)
set(problems "")
foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "[<\"]([^>\"]+)[>\"]")
            continue()
        endif()
        string(TOLOWER "${CMAKE_MATCH_1}" header)
        if(header MATCHES "^(${folders})/" OR header MATCHES "^(${names})\\.h$")
            string(APPEND problems "${file}: ${line}\n")
        endif()
    endforeach()
endforeach()
if(problems)
    # The list goes out as it is: a fatal error's text is wrapped at a width that depends on
    # the length of the paths in it.
    message(NOTICE "Only platform/ may include the system's headers; put the call behind an "
        "interface of platform/:\n${problems}")
    message(FATAL_ERROR "System headers included outside platform/ (listed above)")
endif()
list(LENGTH files count)
message(STATUS "No system header outside platform/ (${count} files checked)")
