# SPDX-License-Identifier: GPL-3.0-or-later
# The same sources give the same package, byte for byte, wherever they are built: no folder of the build
# and no moment of it ends up in what is installed.

# The moment the package's files carry: SOURCE_DATE_EPOCH from the environment when it is set; else the time
# of the last commit of this checkout; else, in a copy of the sources without git, the date of the latest
# entry in the changelog. Taken when the build is configured: `cpack` run later in the build folder uses it
# unless its own environment sets another (cmake/Package.cmake).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(QUORVEL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    set(QUORVEL_SOURCE_DATE_EPOCH "")
    find_package(Git QUIET)
    if(GIT_FOUND)
        # Only a checkout of these sources counts, not one of a project they happen to be unpacked in.
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
            WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE failed ERROR_QUIET)
        if(NOT failed)
            file(REAL_PATH "${top}" top)
            file(REAL_PATH "${CMAKE_SOURCE_DIR}" source)
            if(top STREQUAL source)
                execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE QUORVEL_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            endif()
        endif()
    endif()
    if(NOT QUORVEL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        # The trailer of an entry: " -- <maintainer>  <date as date -R writes it>".
        set(trailer_pattern "^ -- [^ ].*  ([A-Z][a-z][a-z], [0-9].*)$")
        file(STRINGS "${CMAKE_SOURCE_DIR}/data/changelog.in" trailer REGEX "${trailer_pattern}" LIMIT_COUNT 1)
        if(trailer MATCHES "${trailer_pattern}")
            execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%s OUTPUT_VARIABLE QUORVEL_SOURCE_DATE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE)
        endif()
    endif()
endif()
if(NOT QUORVEL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No time for the package's files: SOURCE_DATE_EPOCH is \"${QUORVEL_SOURCE_DATE_EPOCH}\"")
endif()

# Paths in the objects (debugging information, __FILE__ in asserts and log contexts) are relative to the
# source folder, and the build folder's own generated sources (moc's) read as if they were in it. The
# compiler takes the last map that fits, so the build folder, often inside the source folder, comes last.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")

# Folders made by the installation get the usual mode whatever the umask of whoever builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# moc's output includes its header by a path relative to itself, which differs between a build folder inside
# the sources and one beside them, and goes into the debugging information and with it into the program's
# build id, which stripping keeps. It includes the header by its name under the target's include folders
# instead (no two headers of ours share a name).
set(CMAKE_AUTOMOC_PATH_PREFIX ON)
