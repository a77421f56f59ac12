# Installs the engine as a CMake package: `find_package(vqmap)` gives vqmap::vqmap (the engine)
# and vqmap::host (the Qt host part: a widget showing a stage, headless rendering).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(vqmap_modules GLOBAL PROPERTY VQMAP_MODULES)
install(TARGETS vqmap ${vqmap_modules} EXPORT vqmapTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/vqmap/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vqmap
    FILES_MATCHING PATTERN "*.hpp"
    PATTERN "qt" EXCLUDE)  # the platform's Qt-bearing headers stay private

set(vqmap_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vqmap)
install(EXPORT vqmapTargets NAMESPACE vqmap:: DESTINATION ${vqmap_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vqmapConfig.cmake.in
    ${PROJECT_BINARY_DIR}/vqmapConfig.cmake INSTALL_DESTINATION ${vqmap_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vqmapConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vqmapConfig.cmake ${PROJECT_BINARY_DIR}/vqmapConfigVersion.cmake
    DESTINATION ${vqmap_cmake_dir})
