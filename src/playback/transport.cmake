# The transport and the progress timer: the playback handlers the window's buttons, keys and timer run.
# Kept apart from the decoder backend's own list so each can change without touching the other.
add_library(quorvel_transport STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ClipTime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EndOfClip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SeekBarLink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Transport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgressTimer.cpp
)
target_include_directories(quorvel_transport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quorvel_transport PUBLIC Qt6::Widgets quorvel_playlist quorvel_playback)
