# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS). The three members of a .deb
# (debian-binary, control.tar.gz, data.tar.gz) carry the modes cpack's own files had, which the umask of
# whoever ran it decided; they get 0644, as dpkg-deb gives them, so the package does not depend on it. An ar
# member's header is 60 bytes of text: the mode is the 8 bytes at 40, the size the 10 at 48, "`\n" ends it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(mode "${package}.member-mode")
    file(WRITE "${mode}" "100644  ")
    file(SIZE "${package}" size)
    set(at 8) # after "!<arch>\n"
    while(at LESS size)
        file(READ "${package}" header OFFSET ${at} LIMIT 60)
        string(SUBSTRING "${header}" 58 2 end)
        if(NOT end STREQUAL "`\n")
            message(FATAL_ERROR "${package}: no ar member header at byte ${at}")
        endif()
        string(SUBSTRING "${header}" 48 10 length)
        string(STRIP "${length}" length)
        math(EXPR mode_at "${at} + 40")
        execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
            INPUT_FILE "${mode}" COMMAND_ERROR_IS_FATAL ANY)
        # Members start at even offsets.
        math(EXPR at "${at} + 60 + ${length} + ${length} % 2")
    endwhile()
    file(REMOVE "${mode}")
endforeach()
