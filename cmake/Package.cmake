# Install rules and the Debian package (`make package`, or `cpack -G DEB` in a build folder).
# Everything a desktop expects is made at build time from this tree: the icon is drawn by
# packaging/draw-icon.py, the man page is the executable's own --help (help2man) with
# packaging/marrowfen.h2m, and the
# version in the metainfo, the changelog and the package is PROJECT_VERSION.
include_guard(GLOBAL)

set(MARROWFEN_APP_ID "org.marrowfen.Marrowfen")
set(MARROWFEN_HOMEPAGE "https://marrowfen.org")
set(MARROWFEN_MAINTAINER "The Marrowfen developers <dev@marrowfen.org>")
set(MARROWFEN_LICENSE "LicenseRef-proprietary")
# The day of this release: the metainfo, the changelog and the man page all carry it, so a
# rebuild gives the same bytes.
set(MARROWFEN_RELEASE_DATE "2026-12-23")

execute_process(COMMAND date -u -d "${MARROWFEN_RELEASE_DATE}" +%s
                OUTPUT_VARIABLE MARROWFEN_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND date -u -d "${MARROWFEN_RELEASE_DATE}" -R
                OUTPUT_VARIABLE MARROWFEN_RELEASE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT MARROWFEN_RELEASE_EPOCH OR NOT MARROWFEN_RELEASE_RFC2822)
  message(FATAL_ERROR "`date -d` could not read the release date ${MARROWFEN_RELEASE_DATE}")
endif()

set(PKG_SRC ${CMAKE_SOURCE_DIR}/packaging)
set(PKG_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${PKG_OUT}/icons)

# The menu starts the game by its full path: /usr/games is not on every session's PATH (root's).
set(MARROWFEN_EXEC /usr/games/marrowfen)
configure_file(${PKG_SRC}/marrowfen.desktop.in ${PKG_OUT}/${MARROWFEN_APP_ID}.desktop @ONLY)
configure_file(${PKG_SRC}/metainfo.xml.in ${PKG_OUT}/${MARROWFEN_APP_ID}.metainfo.xml @ONLY)
configure_file(${PKG_SRC}/changelog.in ${PKG_OUT}/changelog @ONLY)

find_package(Python3 COMPONENTS Interpreter)
find_program(GZIP_EXECUTABLE gzip)
find_program(HELP2MAN_EXECUTABLE help2man)

set(MARROWFEN_ICON_SIZES 64 128 256)
set(pkg_files ${PKG_OUT}/changelog.gz)
add_custom_command(OUTPUT ${PKG_OUT}/changelog.gz
                   COMMAND ${GZIP_EXECUTABLE} -9nkf ${PKG_OUT}/changelog
                   DEPENDS ${PKG_OUT}/changelog)

if(Python3_Interpreter_FOUND)
  set(icon_args --svg ${PKG_OUT}/icons/marrowfen.svg)
  set(icons ${PKG_OUT}/icons/marrowfen.svg)
  foreach(n ${MARROWFEN_ICON_SIZES})
    list(APPEND icon_args --png ${n} ${PKG_OUT}/icons/marrowfen-${n}.png)
    list(APPEND icons ${PKG_OUT}/icons/marrowfen-${n}.png)
  endforeach()
  add_custom_command(OUTPUT ${icons}
                     COMMAND ${Python3_EXECUTABLE} ${PKG_SRC}/draw-icon.py ${icon_args}
                     DEPENDS ${PKG_SRC}/draw-icon.py
                     COMMENT "Drawing the icon" VERBATIM)
  list(APPEND pkg_files ${icons})
else()
  message(WARNING "python3 not found: the package will have no icon")
endif()

# The man page is what --help says, with the default data folder spelt for any user rather
# than the one who built it, and the controls, files and exit statuses of packaging/marrowfen.h2m.
if(HELP2MAN_EXECUTABLE AND TARGET marrowfen)
  add_custom_command(OUTPUT ${PKG_OUT}/marrowfen.6.gz
                     COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME HOME=~
                             SOURCE_DATE_EPOCH=${MARROWFEN_RELEASE_EPOCH}
                             ${HELP2MAN_EXECUTABLE} --no-info --section=6
                             "--name=sliding-bar puzzle game" --include=${PKG_SRC}/marrowfen.h2m
                             --output=${PKG_OUT}/marrowfen.6
                             $<TARGET_FILE:marrowfen>
                     COMMAND ${GZIP_EXECUTABLE} -9nf ${PKG_OUT}/marrowfen.6
                     DEPENDS marrowfen ${PKG_SRC}/marrowfen.h2m
                     COMMENT "Writing the man page from --help and packaging/marrowfen.h2m" VERBATIM)
  list(APPEND pkg_files ${PKG_OUT}/marrowfen.6.gz)
else()
  message(STATUS "help2man not found: the package will have no man page")
endif()
add_custom_target(marrowfen_package_files ALL DEPENDS ${pkg_files})

# The metainfo's screenshot, to publish at its URL with each release: the title screen after
# four seconds, in a fresh data folder and with no display. Not in the package (AppStream
# fetches screenshots from the web); `make package` builds it.
if(TARGET marrowfen)
  set(shot ${PKG_OUT}/title-${PROJECT_VERSION}.png)
  add_custom_command(OUTPUT ${shot}
                     COMMAND ${CMAKE_COMMAND} -E rm -rf ${PKG_OUT}/screenshot-data
                     COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy --unset=DISPLAY
                             $<TARGET_FILE:marrowfen> --screenshot ${shot} --frames 240 --seed 1 --mute --quiet
                             --data-dir ${PKG_OUT}/screenshot-data
                     COMMAND ${CMAKE_COMMAND} -E rm -rf ${PKG_OUT}/screenshot-data
                     DEPENDS marrowfen
                     COMMENT "Taking the metainfo's screenshot" VERBATIM)
  add_custom_target(marrowfen_screenshot DEPENDS ${shot})
endif()

# Installed layout: the game under /usr/games (Debian's place for games), the rest in /usr/share.
# No maintainer scripts: installing and removing never touch the player's data folder.
if(TARGET marrowfen)
  install(TARGETS marrowfen RUNTIME DESTINATION games)
  install(FILES ${PKG_OUT}/${MARROWFEN_APP_ID}.desktop DESTINATION share/applications)
  install(FILES ${PKG_OUT}/${MARROWFEN_APP_ID}.metainfo.xml DESTINATION share/metainfo)
  if(Python3_Interpreter_FOUND)
    install(FILES ${PKG_OUT}/icons/marrowfen.svg DESTINATION share/icons/hicolor/scalable/apps)
    foreach(n ${MARROWFEN_ICON_SIZES})
      install(FILES ${PKG_OUT}/icons/marrowfen-${n}.png DESTINATION share/icons/hicolor/${n}x${n}/apps
              RENAME marrowfen.png)
    endforeach()
  endif()
  if(HELP2MAN_EXECUTABLE)
    install(FILES ${PKG_OUT}/marrowfen.6.gz DESTINATION share/man/man6)
  endif()
  install(FILES ${PKG_SRC}/copyright ${PKG_OUT}/changelog.gz DESTINATION share/doc/marrowfen)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marrowfen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Marrowfen developers")
set(CPACK_PACKAGE_CONTACT "${MARROWFEN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding-bar puzzle game")
# Lines of at most 80 columns: the package's long description keeps them as they are.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Drag wooden bars along their rows, let them fall and fill whole rows to"
  "clear them for points, combos and levels. After each move a new row rises"
  "from below; the game ends when the stack reaches the top, with one chance"
  "to continue. Plays with the mouse, a touch screen or the keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)  # the game in /usr/games, as MARROWFEN_EXEC says
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MARROWFEN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font is opened by path at run time, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Links (the store page, support mail) open with xdg-open; the game plays without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
