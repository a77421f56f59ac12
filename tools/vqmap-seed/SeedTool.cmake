# vqmap-seed: its classes in a library (tested in tests/vqmap/tools/), its command line in main.cpp.
# It writes .mbtiles files, so it links SQLite itself (the engine only reads them, in the platform).
# Included by tools/CMakeLists.txt, so the program lands beside the other tools.
set(seed_tool_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB seed_logic CONFIGURE_DEPENDS ${seed_tool_dir}/*.cpp)
list(FILTER seed_logic EXCLUDE REGEX "/main\\.cpp$")
add_library(vqmap_seed_logic STATIC ${seed_logic})
target_include_directories(vqmap_seed_logic PUBLIC ${seed_tool_dir})
target_link_libraries(vqmap_seed_logic PUBLIC vqmap vqmap_host vqmap_tools_common Qt6::Network SQLite::SQLite3 PRIVATE vqmap_dev_flags)
target_compile_definitions(vqmap_seed_logic PRIVATE VQMAP_VERSION="${PROJECT_VERSION}")
vqmap_program(vqmap-seed SOURCES ${seed_tool_dir}/main.cpp LIBS vqmap_seed_logic)

# tests/vqmap/tools/ (test_tools is made later, in tests/) tests these classes and runs the program.
function(vqmap_link_seed_tests)
    if(TARGET test_tools)
        target_link_libraries(test_tools PRIVATE vqmap_seed_logic)
        add_dependencies(test_tools vqmap-seed)
        target_compile_definitions(test_tools PRIVATE VQMAP_SEED_EXE="$<TARGET_FILE:vqmap-seed>")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vqmap_link_seed_tests)
