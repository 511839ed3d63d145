# Installing the game: the program folder (program, tools, content) under lib/critterbet, a command in bin,
# and a desktop entry with its icon so the game shows up in the desktop's menu.
include(GNUInstallDirs)
set(CB_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/critterbet)

# Everything the build laid out in the game folder, less the files a local run of the game wrote there.
install(DIRECTORY ${CB_GAME_DIR}/ DESTINATION ${CB_INSTALL_DIR} USE_SOURCE_PERMISSIONS
        REGEX "/game/[^/]+\\.txt$" EXCLUDE
        REGEX "/game/\\.[^/]*$" EXCLUDE
        REGEX "/images/person/face\\.bmp$" EXCLUDE
        REGEX "/images/person/personcursor[^/]*$" EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/share/critterbet.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(cb_install_code [[
    set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    set(CB_PROGRAM_DIR "${CMAKE_INSTALL_PREFIX}/@CB_INSTALL_DIR@")
    set(CB_PROGRAM "${CB_PROGRAM_DIR}/critterbet")
    configure_file("@CMAKE_SOURCE_DIR@/share/critterbet.desktop.in" "${prefix}/share/applications/critterbet.desktop" @ONLY)
    message(STATUS "Installing: ${prefix}/share/applications/critterbet.desktop")
    file(MAKE_DIRECTORY "${prefix}/bin")
    file(CREATE_LINK "../@CB_INSTALL_DIR@/critterbet" "${prefix}/bin/critterbet" SYMBOLIC)
]])
string(CONFIGURE "${cb_install_code}" cb_install_code @ONLY)
install(CODE "${cb_install_code}")
