# The app's embedded vector pack: GDAL's MVT writer (ogr2ogr -f MBTiles) makes
# build/tiles/taipei-vector.mbtiles, levels 6 to 14 (drawn past 14 by overzoom), from the open data
# in data/taipei/, again whenever the data or this file changes. assets/styles/taipei.json draws it
# with the look of the raster pyramid. Without ogr2ogr at configure time the pack is skipped.
#
# Layers: sea, coast, rivers, borders (as in data/taipei), citybox (the city box's frame, kind
# "frame", and the area outside it, kind "outside"), places (points: name, name_zh, kind) and
# divisions (one point on each first-level division: name, name_zh).
#
# Gives VQMAP_VECTOR_PACK (cache variable; empty when skipped).
find_program(VQMAP_OGR2OGR ogr2ogr)
set(vector_pack "")
if(NOT VQMAP_OGR2OGR)
    message(STATUS "ogr2ogr not found: the embedded vector pack (taipei-vector.mbtiles) is not made")
else()
    set(vector_pack ${PROJECT_BINARY_DIR}/tiles/taipei-vector.mbtiles)
    set(pack_dir ${PROJECT_BINARY_DIR}/tiles/vector-sources)
    set(vector_data ${PROJECT_SOURCE_DIR}/data/taipei)
    # The city box of the raster pyramid (vqmap-bake-tiles' default --bbox) inside the data's area.
    set(box_w 121.436)
    set(box_s 24.973)
    set(box_e 121.645)
    set(box_n 25.104)
    file(WRITE ${pack_dir}/citybox.geojson
        "{\"type\":\"FeatureCollection\",\"features\":[\n"
        "{\"type\":\"Feature\",\"properties\":{\"kind\":\"frame\"},\"geometry\":{\"type\":\"LineString\",\"coordinates\":"
        "[[${box_w},${box_s}],[${box_e},${box_s}],[${box_e},${box_n}],[${box_w},${box_n}],[${box_w},${box_s}]]}},\n"
        "{\"type\":\"Feature\",\"properties\":{\"kind\":\"outside\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":"
        "[[[121.0,24.6],[122.1,24.6],[122.1,25.5],[121.0,25.5],[121.0,24.6]],"
        "[[${box_w},${box_s}],[${box_w},${box_n}],[${box_e},${box_n}],[${box_e},${box_s}],[${box_w},${box_s}]]]}}\n"
        "]}\n")
    set(vrt "<OGRVRTDataSource>\n")
    foreach(layer sea coast rivers borders places)
        string(APPEND vrt "  <OGRVRTLayer name=\"${layer}\"><SrcDataSource>${vector_data}/${layer}.geojson</SrcDataSource></OGRVRTLayer>\n")
    endforeach()
    string(APPEND vrt "  <OGRVRTLayer name=\"citybox\"><SrcDataSource>${pack_dir}/citybox.geojson</SrcDataSource></OGRVRTLayer>\n")
    # Division names go on a point inside each division (SQLite dialect, SpatiaLite's function).
    string(APPEND vrt "  <OGRVRTLayer name=\"divisions\"><SrcDataSource>${vector_data}/admin.geojson</SrcDataSource>\n"
                      "    <SrcSQL dialect=\"SQLite\">SELECT name, name_zh, ST_PointOnSurface(geometry) AS geometry FROM admin</SrcSQL>\n"
                      "  </OGRVRTLayer>\n")
    string(APPEND vrt "</OGRVRTDataSource>\n")
    file(WRITE ${pack_dir}/taipei.vrt "${vrt}")
    set(vector_inputs admin borders rivers coast sea places)
    list(TRANSFORM vector_inputs PREPEND ${vector_data}/)
    list(TRANSFORM vector_inputs APPEND .geojson)
    # ogr2ogr refuses to overwrite an MBTiles file: the old one goes first.
    add_custom_command(OUTPUT ${vector_pack}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${vector_pack}
        COMMAND ${VQMAP_OGR2OGR} -f MBTiles ${vector_pack} ${pack_dir}/taipei.vrt
                -dsco MINZOOM=6 -dsco MAXZOOM=14 -dsco NAME=Taipei
                -dsco "DESCRIPTION=Taipei from data/taipei (Natural Earth, GSHHG, GeoNames, Unicode CLDR)"
        DEPENDS ${vector_inputs} ${pack_dir}/citybox.geojson ${pack_dir}/taipei.vrt
                ${PROJECT_SOURCE_DIR}/cmake/BakeVectorTiles.cmake
        COMMENT "Making the vector pack ${vector_pack} with GDAL's MVT writer"
        VERBATIM)
    add_custom_target(vqmap-vector-pack ALL DEPENDS ${vector_pack})
endif()
set(VQMAP_VECTOR_PACK "${vector_pack}" CACHE INTERNAL "The embedded vector pack (.mbtiles), empty when not made")
