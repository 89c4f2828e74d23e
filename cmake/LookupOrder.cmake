# SPDX-License-Identifier: GPL-3.0-or-later
# The order in which the dynamic loader looks for symbols at start-up.
#
# Every library here is linked with every relocation resolved at start (Debian's BIND_NOW), and libmpv
# brings about 230 of them. The loader answers each of the ~52,000 lookups by walking the program's
# libraries in breadth-first order until one defines the symbol, so a lookup that ends in a library deep in
# that order costs a walk past a hundred others. A few libraries answer most lookups (the C and C++
# runtimes, Qt's, and some that look up their own symbols through the global scope: libcrypto, libepoxy);
# naming them first among the program's needed libraries ends most walks after a few steps. That takes the
# loader's share of start-up down by 15 to 20 ms, the whole of what Qt's libraries added to it.
#
# Nothing new is loaded: a library is named only when it is already among those the program's libraries
# bring, resolved from the linker's own folders. The list keeps the order the loader would have met them
# in, so that where two of them define the same symbol the same one still answers.
#
# quorvel_order_lookups(<target>) names them first for a program. The sanitizer builds keep the usual
# order: their runtimes must be the first library loaded.
set(QUORVEL_LOOKUP_FIRST
    libasound.so.2 libavutil.so.57 libQt6DBus.so.6 libQt6Widgets.so.6 libQt6Gui.so.6 libQt6Core.so.6
    libstdc++.so.6 libm.so.6 libc.so.6 libpulse.so.0 libX11.so.6 libgnutls.so.30 libsrt-gnutls.so.1.5
    libgobject-2.0.so.0 libglib-2.0.so.0 libcairo.so.2 libcodec2.so.1.0 liblcms2.so.2 libarchive.so.13
    librubberband.so.2 libplacebo.so.208 libdbus-1.so.3 libharfbuzz.so.0 libicuuc.so.72 libunistring.so.2
    libnettle.so.8 libcrypto.so.3 libmbedcrypto.so.7 libgio-2.0.so.0 libpango-1.0.so.0 libsphinxbase.so.3
    libflite_cmu_us_awb.so.1 libflite_cmu_us_rms.so.1 libflite_cmu_us_slt.so.1 libflite.so.1 libdb-5.3.so
    libepoxy.so.0 libblas.so.3 liblapack.so.3)

option(QUORVEL_LOOKUP_ORDER "Name the libraries that answer most symbol lookups first" ON)

# The libraries the program's own ones are and bring, as ldd resolves them: "name => path (address)" lines.
function(quorvel_brought_libraries out)
    find_library(quorvel_libmpv NAMES mpv HINTS ${MPV_LIBRARY_DIRS})
    get_target_property(widgets Qt6::Widgets LOCATION)
    get_target_property(dbus Qt6::DBus LOCATION)
    set(listing "")
    foreach(library IN ITEMS "${quorvel_libmpv}" "${widgets}" "${dbus}")
        if(library)
            execute_process(COMMAND ldd "${library}" OUTPUT_VARIABLE text ERROR_QUIET RESULT_VARIABLE failed)
            if(NOT failed)
                string(APPEND listing "${text}")
            endif()
            # The library itself, under its own name.
            execute_process(COMMAND objdump -p "${library}" OUTPUT_VARIABLE text ERROR_QUIET)
            if(text MATCHES "SONAME +([^ \n]+)")
                string(APPEND listing "\t${CMAKE_MATCH_1} => ${library} (0)\n")
            endif()
        endif()
    endforeach()
    set(${out} "${listing}" PARENT_SCOPE)
endfunction()

# The linker options that name the listed libraries found among those brought, from the linker's folders.
function(quorvel_lookup_first_options out)
    quorvel_brought_libraries(listing)
    set(folders "")
    foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
        file(REAL_PATH "${folder}" real)
        list(APPEND folders "${real}")
    endforeach()
    string(REGEX MATCHALL "[^\t\n ]+ => [^ \n]+" pairs "${listing}")
    set(named "")
    foreach(soname IN LISTS QUORVEL_LOOKUP_FIRST)
        foreach(pair IN LISTS pairs)
            if(pair MATCHES "^([^ ]+) => (.+)$" AND CMAKE_MATCH_1 STREQUAL soname)
                get_filename_component(folder "${CMAKE_MATCH_2}" DIRECTORY)
                file(REAL_PATH "${folder}" folder)
                if(folder IN_LIST folders)
                    list(APPEND named "-l:${soname}")
                endif()
                break()
            endif()
        endforeach()
    endforeach()
    set(${out} "${named}" PARENT_SCOPE)
endfunction()

if(QUORVEL_LOOKUP_ORDER AND NOT (QUORVEL_SANITIZE OR QUORVEL_TSAN OR QUORVEL_FUZZ))
    quorvel_lookup_first_options(QUORVEL_LOOKUP_FIRST_OPTIONS)
    list(LENGTH QUORVEL_LOOKUP_FIRST_OPTIONS count)
    message(STATUS "Libraries named first for the loader's lookups: ${count}")
else()
    set(QUORVEL_LOOKUP_FIRST_OPTIONS "")
endif()

function(quorvel_order_lookups target)
    if(QUORVEL_LOOKUP_FIRST_OPTIONS)
        target_link_options(${target} BEFORE PRIVATE "LINKER:--push-state,--no-as-needed"
            ${QUORVEL_LOOKUP_FIRST_OPTIONS} "LINKER:--pop-state")
    endif()
endfunction()
