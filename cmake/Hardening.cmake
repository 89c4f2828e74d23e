# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds its packages with, for every optimised build: checked string and memory calls,
# stack protection, a position-independent program, and relocations resolved at start and then made read
# only. A build without optimisation gets only the position-independent program (the checked calls need the
# optimiser, and a debugging build is no package); the sanitizer and fuzz builds get none of it: their own
# instrumentation does the checking there, and the checked calls and the stack protector would only get in
# its way.
if(QUORVEL_SANITIZE OR QUORVEL_TSAN OR QUORVEL_FUZZ)
    return()
endif()

set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
# A compiler that defines the level itself would warn of a second definition.
add_compile_options("$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
    "$<${optimised}:-fstack-protector-strong>")
add_link_options("$<${optimised}:LINKER:-z,relro,-z,now>")

# -fPIE for the objects and -pie for the programs, also where the compiler does not make them by default.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
unset(optimised)
