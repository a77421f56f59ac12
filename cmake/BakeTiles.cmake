# The app's embedded default tile folder: the build bakes the Taipei pyramid from the open data
# in data/taipei/ into the build tree, again whenever the data or the baker changes. A tile folder
# the user already has ({level}/{m}/{n}.png) can be named instead; it is then used as it is.
#
# The baked folder is also packed into build/tiles/taipei.mbtiles (vqmap-seed --from-folder).
#
# Gives the app: VQMAP_DEFAULT_TILES_DIR (cache variable) and the interface target
# vqmap_default_tiles, which defines VQMAP_DEFAULT_TILES_DIR="<folder>" for whatever links it.
# The baker: its classes in a library (also tested), its command line in main.cpp.
set(bake_tool_dir ${PROJECT_SOURCE_DIR}/tools/vqmap-bake-tiles)
file(GLOB bake_logic CONFIGURE_DEPENDS ${bake_tool_dir}/*.cpp)
list(FILTER bake_logic EXCLUDE REGEX "/main\\.cpp$")
add_library(vqmap_bake_tiles_logic STATIC ${bake_logic})
target_include_directories(vqmap_bake_tiles_logic PUBLIC ${bake_tool_dir})
target_link_libraries(vqmap_bake_tiles_logic PUBLIC vqmap vqmap_host vqmap_tools_common PRIVATE nlohmann_json::nlohmann_json vqmap_dev_flags)
vqmap_program(vqmap-bake-tiles SOURCES ${bake_tool_dir}/main.cpp LIBS vqmap_bake_tiles_logic)

set(VQMAP_TILES_DIR "" CACHE PATH "Tile folder ({level}/{m}/{n}.png) to use instead of baking the default one")

set(bake_data_dir ${PROJECT_SOURCE_DIR}/data/taipei)
if(VQMAP_TILES_DIR)
    set(default_tiles_dir ${VQMAP_TILES_DIR})
else()
    set(default_tiles_dir ${PROJECT_BINARY_DIR}/tiles/osm)
    set(bake_stamp ${PROJECT_BINARY_DIR}/tiles/osm.baked)
    set(bake_inputs admin borders rivers coast sea places)
    list(TRANSFORM bake_inputs PREPEND ${bake_data_dir}/)
    list(TRANSFORM bake_inputs APPEND .geojson)
    # The sanitizer build runs the baker too; font caches of system libraries are not its leaks.
    add_custom_command(OUTPUT ${bake_stamp}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp
                $<TARGET_FILE:vqmap-bake-tiles> ${bake_data_dir} ${default_tiles_dir}
        COMMAND ${CMAKE_COMMAND} -E touch ${bake_stamp}
        DEPENDS vqmap-bake-tiles ${bake_inputs}
        COMMENT "Baking the default tile folder ${default_tiles_dir}"
        VERBATIM)
    # The same pyramid as one MBTiles file, so that the app's tests try both forms.
    set(default_mbtiles ${PROJECT_BINARY_DIR}/tiles/taipei.mbtiles)
    add_custom_command(OUTPUT ${default_mbtiles}
        COMMAND ${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp
                $<TARGET_FILE:vqmap-seed> --from-folder ${default_tiles_dir} --out ${default_mbtiles}
        DEPENDS vqmap-seed ${bake_stamp}
        COMMENT "Packing the default tile folder into ${default_mbtiles}"
        VERBATIM)
    add_custom_target(vqmap-default-tiles ALL DEPENDS ${bake_stamp} ${default_mbtiles})
endif()

set(VQMAP_DEFAULT_TILES_DIR ${default_tiles_dir} CACHE INTERNAL "The app's default tile folder")
# Empty when an existing folder was named instead of baking one.
set(VQMAP_DEFAULT_MBTILES "${default_mbtiles}" CACHE INTERNAL "The default tiles as one .mbtiles file")
add_library(vqmap_default_tiles INTERFACE)
target_compile_definitions(vqmap_default_tiles INTERFACE VQMAP_DEFAULT_TILES_DIR="${default_tiles_dir}")
if(TARGET vqmap-default-tiles)
    add_dependencies(vqmap_default_tiles vqmap-default-tiles)
endif()

# tests/vqmap/tools/ (test_tools is made later, in tests/) tests the baker's classes.
function(vqmap_link_bake_tests)
    if(TARGET test_tools)
        target_link_libraries(test_tools PRIVATE vqmap_bake_tiles_logic)
        target_compile_definitions(test_tools PRIVATE VQMAP_DEMO_DATA="${PROJECT_SOURCE_DIR}/data/taipei"
            VQMAP_DEFAULT_TILES="${VQMAP_DEFAULT_TILES_DIR}" VQMAP_DEFAULT_MBTILES="${VQMAP_DEFAULT_MBTILES}")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vqmap_link_bake_tests)
