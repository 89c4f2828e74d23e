# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder packs the installed layout under /usr. Its
# dependencies come from the shared libraries the program links (dpkg-shlibdeps).
set(QUORVEL_MAINTAINER "Quorvel developers <developers@quorvel.org>" CACHE STRING
    "Who makes the package: the Maintainer field and the signature of the changelog, \"Name <address>\"")
if(NOT QUORVEL_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR "QUORVEL_MAINTAINER is not \"Name <address>\": ${QUORVEL_MAINTAINER}")
endif()

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel")
set(CPACK_PACKAGE_CONTACT "${QUORVEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Play MPEG clips on a television from an operator's panel")
set(CPACK_PACKAGE_DESCRIPTION "Quorvel is a small, fast player for MPEG clips on a television. Its window is
an operator's panel with a playlist, the transport buttons, a seek bar, the
time and the volume, while the picture goes full screen to the TV screen.
Keys, a game pad and the desktop's media controls drive it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The panel's time and name labels prefer IPAGothic; without it they fall back to another monospace face.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-ipafont-gothic)
# The packaged program is stripped; the build tree keeps its debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)

# The same sources make the same package wherever they are built (cmake/Reproducible.cmake): every file and
# member carries the sources' moment, also when a plain `cpack` runs in the build folder without
# SOURCE_DATE_EPOCH in its environment; the folders cpack makes and the package's members have the usual
# modes whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} @QUORVEL_SOURCE_DATE_EPOCH@)
endif()
]] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebMemberModes.cmake)
include(CPack)
