# SPDX-License-Identifier: GPL-3.0-or-later
# The picture measures (combing, contrast) of tests and benchmarks alike.
add_library(quorvel_picture_measure STATIC ${CMAKE_CURRENT_LIST_DIR}/PictureMeasure.cpp)
target_include_directories(quorvel_picture_measure PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(quorvel_picture_measure PROPERTIES AUTOMOC OFF)
