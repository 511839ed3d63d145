# Installing the game as Debian lays out a game: the three programs in one folder (bin, or games for the Debian
# package), the demo game's read-only files in share/games/critterbet, and what a desktop needs: the desktop
# entry, the icon in every usual size, the AppStream metadata and a manual page per program. The players' own
# files go to a per-user folder at run time (the game folder is read-only once installed).
include(GNUInstallDirs)

set(CB_INSTALL_GAMEDIR ${CMAKE_INSTALL_DATADIR}/games/critterbet
    CACHE STRING "Where the demo game's files are installed, below the prefix")
set(CB_PROJECT_URL "https://critterbet.example.org"
    CACHE STRING "The project's web page: the home page of the desktop metadata, its screenshots below it")
# The desktop's name for the game (desktop entry, icon, metadata): the project's web address reversed.
string(REGEX REPLACE "^[a-z]+://([^/:]+).*$" "\\1" cb_host "${CB_PROJECT_URL}")
string(REPLACE "." ";" cb_host_parts "${cb_host}")
list(REVERSE cb_host_parts)
list(JOIN cb_host_parts "." cb_default_app_id)
set(CB_APP_ID ${cb_default_app_id} CACHE STRING "The game's id on the desktop (reverse domain name)")
option(CB_PACKAGE "Fail when a tool for the installed extras (manual pages, icon sizes) is missing" OFF)

# The programs find the installed game from their own folder, so the installed tree can be moved whole (an
# unpacked package plays from wherever it lies).
file(RELATIVE_PATH cb_game_from_programs ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CB_INSTALL_GAMEDIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/files.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             CB_GAME_FROM_PROGRAMS="${cb_game_from_programs}")

set(CB_SHARE_DIR ${CMAKE_BINARY_DIR}/share)
set(cb_programs critterbet critterbet-check critterbet-play)
foreach(program ${cb_programs})
    if(NOT TARGET ${program})
        return()
    endif()
endforeach()

install(TARGETS ${cb_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The game's content as the build laid it out, less the programs and whatever a run of the game from the build
# wrote there.
install(DIRECTORY ${CB_GAME_DIR}/ DESTINATION ${CB_INSTALL_GAMEDIR}
        PATTERN "critterbet" EXCLUDE
        PATTERN "critterbet-check" EXCLUDE
        PATTERN "critterbet-play" EXCLUDE
        REGEX "/game/screenshots$" EXCLUDE
        REGEX "/game/[^/]+\\.txt$" EXCLUDE
        REGEX "/game/\\.[^/]*$" EXCLUDE
        REGEX "/images/person/face\\.bmp$" EXCLUDE
        REGEX "/images/person/personcursor[^/]*$" EXCLUDE)

# The desktop entry: Exec names the program where it is installed, which only the install step knows.
set(cb_install_code [[
    set(CB_PROGRAM "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_BINDIR@/critterbet")
    set(CB_APP_ID "@CB_APP_ID@")
    set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/applications/@CB_APP_ID@.desktop")
    configure_file("@CMAKE_SOURCE_DIR@/share/critterbet.desktop.in" "${entry}" @ONLY)
    message(STATUS "Installing: ${entry}")
]])
string(CONFIGURE "${cb_install_code}" cb_install_code @ONLY)
install(CODE "${cb_install_code}")

# The icon: drawn once as SVG, rendered at the usual sizes for desktops that want pictures.
set(cb_icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/share/critterbet.svg DESTINATION ${cb_icon_dir}/scalable/apps
        RENAME ${CB_APP_ID}.svg)
find_program(CB_RSVG_CONVERT rsvg-convert)
if(CB_RSVG_CONVERT)
    set(cb_icons)
    foreach(size 16 22 24 32 48 64 128 256)
        set(png ${CB_SHARE_DIR}/icons/${size}x${size}/${CB_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${CB_SHARE_DIR}/icons/${size}x${size}
                           COMMAND ${CB_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
                                   ${CMAKE_SOURCE_DIR}/share/critterbet.svg
                           DEPENDS ${CMAKE_SOURCE_DIR}/share/critterbet.svg VERBATIM)
        list(APPEND cb_icons ${png})
        install(FILES ${png} DESTINATION ${cb_icon_dir}/${size}x${size}/apps)
    endforeach()
    add_custom_target(critterbet_icons ALL DEPENDS ${cb_icons})
elseif(CB_PACKAGE)
    message(FATAL_ERROR "rsvg-convert (librsvg2-bin) is needed for the icons in every size")
else()
    message(STATUS "rsvg-convert (librsvg2-bin) not found: only the scalable icon is installed")
endif()

# The manual pages, made from each program's --help and --version by help2man, so the two never differ.
find_program(CB_HELP2MAN help2man)
if(CB_HELP2MAN)
    set(cb_manuals)
    foreach(entry "critterbet|6|a point-and-click game for children"
                  "critterbet-check|1|check a Critterbet game's files before it is played"
                  "critterbet-play|1|play a Critterbet game without a screen, from a script")
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 program)
        list(GET entry 1 section)
        list(GET entry 2 summary)
        set(page ${CB_SHARE_DIR}/man/${program}.${section})
        add_custom_command(OUTPUT ${page}
                           COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${CB_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${program}>
                                   -DSECTION=${section} -DSUMMARY=${summary} -DOUTPUT=${page}
                                   -P ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake
                           DEPENDS ${program} ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake VERBATIM)
        list(APPEND cb_manuals ${page})
        install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    endforeach()
    add_custom_target(critterbet_manuals ALL DEPENDS ${cb_manuals})
elseif(CB_PACKAGE)
    message(FATAL_ERROR "help2man is needed for the manual pages")
else()
    message(STATUS "help2man not found: the manual pages are not made")
endif()

# The AppStream metadata, with the screenshots the headless player takes of the demo at every build; they are
# published below ${CB_PROJECT_URL}/screenshots/ (build/share/screenshots holds them).
# Each screenshot: the picture's name in share/screenshots.txt (the player's script) and its caption; the first
# is the default.
set(cb_screenshots
    "hall|The hospital's first floor, with the doors to the patients"
    "dogroom|The dog waits for its bandage and medicine"
    "germs|Pop the germs: one of the small games"
    "lightroom|Guide the light with mirrors to cure the bunny")
set(CB_SCREENSHOTS_XML)
set(cb_shots)
set(cb_kind " type=\"default\"")
foreach(shot ${cb_screenshots})
    string(REPLACE "|" ";" shot "${shot}")
    list(GET shot 0 name)
    list(GET shot 1 caption)
    string(APPEND CB_SCREENSHOTS_XML "    <screenshot${cb_kind}>\n      <caption>${caption}</caption>\n"
           "      <image type=\"source\" width=\"800\" height=\"600\">${CB_PROJECT_URL}/screenshots/${name}.png</image>\n"
           "    </screenshot>\n")
    set(cb_kind "")
    list(APPEND cb_shots ${CB_SHARE_DIR}/screenshots/${name}.png)
endforeach()
string(STRIP "${CB_SCREENSHOTS_XML}" CB_SCREENSHOTS_XML)
set(CB_SCREENSHOTS_XML "    ${CB_SCREENSHOTS_XML}")
configure_file(${CMAKE_SOURCE_DIR}/share/critterbet.metainfo.xml.in ${CB_SHARE_DIR}/${CB_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${CB_SHARE_DIR}/${CB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(cb_shots_game ${CMAKE_BINARY_DIR}/screenshots-game)
add_custom_command(
    OUTPUT ${cb_shots}
    # On a fresh copy of the game, so no saved game or setting of an earlier run shows.
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${cb_shots_game} ${CB_SHARE_DIR}/screenshots
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CB_GAME_DIR}/Info ${cb_shots_game}/Info
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CB_GAME_DIR}/InfoEasy ${cb_shots_game}/InfoEasy
    COMMAND $<TARGET_FILE:critterbet-play> --game-dir ${cb_shots_game} --script
            ${CMAKE_SOURCE_DIR}/share/screenshots.txt --shots ${CB_SHARE_DIR}/screenshots > /dev/null
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${cb_shots_game}
    DEPENDS critterbet-play critterbet_content ${CMAKE_SOURCE_DIR}/share/screenshots.txt
    COMMENT "Taking the demo's screenshots for the desktop metadata"
    VERBATIM)
add_custom_target(critterbet_screenshots ALL DEPENDS ${cb_shots})
