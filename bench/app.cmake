# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up and command-line intake of the whole program.
add_library(quorvel_bench_timer STATIC ProcessTimer.cpp)
target_include_directories(quorvel_bench_timer PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(bench_bare_window bare_window.cpp)
target_link_libraries(bench_bare_window PRIVATE quorvel_bench_timer Qt6::Widgets)

add_executable(bench_libmpv_floor libmpv_floor.cpp)
target_link_libraries(bench_libmpv_floor PRIVATE quorvel_bench_timer PkgConfig::MPV)

add_executable(bench_panel_probe panel_probe.cpp)
target_link_libraries(bench_panel_probe PRIVATE quorvel_bench_timer quorvel_app)
quorvel_order_lookups(bench_panel_probe)

add_executable(bench_startup startup.cpp)
target_link_libraries(bench_startup PRIVATE quorvel_bench_timer quorvel_bench_support)
target_compile_definitions(bench_startup PRIVATE
    BENCH_PANEL_PROBE="$<TARGET_FILE:bench_panel_probe>"
    BENCH_BARE_WINDOW="$<TARGET_FILE:bench_bare_window>"
    BENCH_LIBMPV_FLOOR="$<TARGET_FILE:bench_libmpv_floor>")
add_dependencies(bench_startup bench_panel_probe bench_bare_window bench_libmpv_floor)
