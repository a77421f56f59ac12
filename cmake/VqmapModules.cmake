# Each engine subsystem folder of src/vqmap/ is one static library vqmap_<name>; `vqmap` links them all.
# Sources are found by glob so that adding a class never means editing a build file.

add_library(vqmap_dev_flags INTERFACE)
if(VQMAP_DEVELOPER)
    target_compile_options(vqmap_dev_flags INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor -Werror)
endif()

# vqmap_module(<name> [DEPS <targets>...]): a library of every .cpp under src/vqmap/<name>/.
function(vqmap_module name)
    cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/vqmap/${name}/*.cpp)
    set(target vqmap_${name})
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_compile_features(${target} PUBLIC cxx_std_20)
        target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE vqmap_dev_flags)
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_compile_features(${target} INTERFACE cxx_std_20)
        target_link_libraries(${target} INTERFACE ${M_DEPS})
    endif()
    set_property(GLOBAL APPEND PROPERTY VQMAP_MODULES ${target})
endfunction()

# vqmap_program(<name> SOURCES <files>... [LIBS <targets>...]): a project executable.
function(vqmap_program name)
    cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${P_SOURCES})
    target_link_libraries(${name} PRIVATE ${P_LIBS} vqmap_dev_flags)
endfunction()

# vqmap_module_link(<name> <targets>...): a dependency added after both modules exist (cycles).
function(vqmap_module_link name)
    set(target vqmap_${name})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_link_libraries(${target} INTERFACE ${ARGN})
    else()
        target_link_libraries(${target} PUBLIC ${ARGN})
    endif()
endfunction()
