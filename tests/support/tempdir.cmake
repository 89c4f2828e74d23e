# SPDX-License-Identifier: GPL-3.0-or-later
# The temporary folder of tests and benchmarks alike.
add_library(quorvel_tempdir STATIC ${CMAKE_CURRENT_LIST_DIR}/TempDir.cpp)
target_include_directories(quorvel_tempdir PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(quorvel_tempdir PROPERTIES AUTOMOC OFF)
