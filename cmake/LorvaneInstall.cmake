# What a user installs (cmake --install, or the .deb of `cpack -G DEB`): the tools and the app in
# bin/, the app's data and the embedded tiles in share/lorvane/ (the app finds them from its own
# binary, so the tree may move), the data's licences and credit in share/doc/vqmap/, and a
# vqmap.pc for pkg-config users beside the CMake package of VqmapInstall.cmake.
include(GNUInstallDirs)

install(TARGETS lorvane vqmap-view vqmap-proj vqmap-info vqmap-bake-tiles vqmap-seed
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(lorvane_share ${CMAKE_INSTALL_DATADIR}/lorvane)
install(DIRECTORY ${LORVANE_INSTALL_DIR}/ DESTINATION ${lorvane_share} PATTERN "assets.drawn" EXCLUDE)
install(DIRECTORY ${VQMAP_DEFAULT_TILES_DIR}/ DESTINATION ${lorvane_share}/tiles/osm)
if(VQMAP_DEFAULT_MBTILES)
    install(FILES ${VQMAP_DEFAULT_MBTILES} DESTINATION ${lorvane_share}/tiles)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/taipei/README.md ${PROJECT_SOURCE_DIR}/data/taipei/ATTRIBUTION.txt
    ${PROJECT_SOURCE_DIR}/data/taipei/LICENSE-CLDR.txt
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Static libraries in link order: a module before the modules it uses.
get_property(pc_modules GLOBAL PROPERTY VQMAP_MODULES)
list(REVERSE pc_modules)
set(VQMAP_PC_LIBS "")
foreach(module IN LISTS pc_modules)
    string(APPEND VQMAP_PC_LIBS " -l${module}")
endforeach()
string(STRIP "${VQMAP_PC_LIBS}" VQMAP_PC_LIBS)
# The prefix from the .pc file's own folder, so a moved tree still resolves.
file(RELATIVE_PATH VQMAP_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${PROJECT_SOURCE_DIR}/cmake/vqmap.pc.in ${PROJECT_BINARY_DIR}/vqmap.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vqmap.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# cpack -G DEB (run in the build folder) makes build/vqmap-<version>-Linux.deb.
set(CPACK_PACKAGE_NAME vqmap)
set(CPACK_PACKAGE_VENDOR "vqmap developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vqmap map engine, its tools, and Lorvane, the offline Taipei street map")
set(CPACK_PACKAGE_CONTACT "vqmap developers <vqmap@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6, libqt6gui6, libqt6widgets6, libqt6network6, libqt6positioning6, libqt6positioning6-plugins, \
libpugixml1v5, libsqlite3-0, fonts-wqy-microhei, qt6-qpa-plugins")
include(CPack)
