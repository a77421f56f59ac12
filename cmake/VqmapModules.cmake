# Each engine subsystem folder of src/vqmap/ is one static library vqmap_<name>; `vqmap` links them all.
# Sources are found by glob so that adding a class never means editing a build file.
#
# The modules form an acyclic graph, and the build keeps it so:
# - vqmap_module() accepts as DEPS only modules declared before it, so the order of declaration is a
#   dependency order and a cycle cannot be written down;
# - vqmap_check_modules() reads every engine file's includes and fails the configure step when a
#   module includes a module it does not declare, or declares one it never includes, or when the
#   libraries' link graph has a cycle however it was made.

add_library(vqmap_dev_flags INTERFACE)
if(VQMAP_DEVELOPER)
    target_compile_options(vqmap_dev_flags INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor)
    # GCC 12 at -O3 (Release) reports -Wrestrict inside the standard library's std::string
    # operator+ and insert, on code that overlaps nothing (GCC bug 105329, fixed in GCC 13).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(vqmap_dev_flags INTERFACE $<$<CONFIG:Release>:-Wno-restrict>)
    endif()
endif()
if(VQMAP_WERROR)
    target_compile_options(vqmap_dev_flags INTERFACE -Werror)
endif()

# Engine headers are included as "vqmap/<module>/X.hpp" from an include root that holds the engine
# alone: the build tree's include/ links to src/vqmap, so nothing of the app is reachable from it.
set(VQMAP_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${VQMAP_INCLUDE_ROOT})
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/vqmap ${VQMAP_INCLUDE_ROOT}/vqmap SYMBOLIC)

# vqmap_module(<name> [FOLDER <dir under src/vqmap>] [EXCLUDE <subfolders>...] [DEPS <modules>...]
#              [PUBLIC <targets>...] [PRIVATE <targets>...])
# A library of every .cpp under src/vqmap/<dir> (default: <name>) but the EXCLUDEd subfolders.
# DEPS name engine modules; PUBLIC and PRIVATE name outside libraries.
function(vqmap_module name)
    cmake_parse_arguments(M "" "FOLDER" "EXCLUDE;DEPS;PUBLIC;PRIVATE" ${ARGN})
    if(NOT M_FOLDER)
        set(M_FOLDER ${name})
    endif()
    get_property(declared GLOBAL PROPERTY VQMAP_MODULES)
    set(dep_targets "")
    foreach(dep IN LISTS M_DEPS)
        if(NOT vqmap_${dep} IN_LIST declared)
            message(FATAL_ERROR "vqmap_${name}: depends on '${dep}', which is not declared before it "
                                "(declare modules in dependency order; a cycle cannot be ordered)")
        endif()
        list(APPEND dep_targets vqmap_${dep})
    endforeach()

    set(dir ${PROJECT_SOURCE_DIR}/src/vqmap/${M_FOLDER})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.hpp)
    foreach(sub IN LISTS M_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "^${dir}/${sub}/")
        list(FILTER headers EXCLUDE REGEX "^${dir}/${sub}/")
    endforeach()

    set(target vqmap_${name})
    add_library(${target} STATIC ${sources})
    add_library(vqmap::${name} ALIAS ${target})
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${VQMAP_INCLUDE_ROOT}> $<INSTALL_INTERFACE:include>)
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_link_libraries(${target}
        PUBLIC ${dep_targets} ${M_PUBLIC}
        PRIVATE ${M_PRIVATE} $<BUILD_INTERFACE:vqmap_dev_flags>)

    set_property(GLOBAL APPEND PROPERTY VQMAP_MODULES ${target})
    set_property(GLOBAL PROPERTY VQMAP_MODULE_${name}_FOLDER ${M_FOLDER})
    set_property(GLOBAL PROPERTY VQMAP_MODULE_${name}_DEPS ${M_DEPS})
    set_property(GLOBAL PROPERTY VQMAP_MODULE_${name}_FILES ${sources} ${headers})
endfunction()

# The module whose folder holds the engine path `path` (e.g. "platform/host"): the longest folder
# that is a prefix of it.
function(_vqmap_module_of path out)
    get_property(modules GLOBAL PROPERTY VQMAP_MODULES)
    set(best "")
    set(best_length 0)
    foreach(target IN LISTS modules)
        string(REPLACE "vqmap_" "" module ${target})
        get_property(folder GLOBAL PROPERTY VQMAP_MODULE_${module}_FOLDER)
        string(LENGTH "${folder}" length)
        if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER best_length)
            set(best ${module})
            set(best_length ${length})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Depth-first search of the link graph of `target` among the modules; fails on a back edge.
function(_vqmap_visit target path)
    if(target IN_LIST path)
        list(APPEND path ${target})
        list(JOIN path " -> " loop)
        message(FATAL_ERROR "The engine's libraries form a cycle: ${loop}")
    endif()
    get_property(done GLOBAL PROPERTY VQMAP_VISITED)
    if(target IN_LIST done)
        return()
    endif()
    list(APPEND path ${target})
    get_property(modules GLOBAL PROPERTY VQMAP_MODULES)
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
        if(link IN_LIST modules)
            _vqmap_visit(${link} "${path}")
        endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY VQMAP_VISITED ${target})
endfunction()

# Holds every module's includes against its declared DEPS, then the link graph against cycles.
function(vqmap_check_modules)
    get_property(modules GLOBAL PROPERTY VQMAP_MODULES)
    set(problems "")
    foreach(target IN LISTS modules)
        string(REPLACE "vqmap_" "" module ${target})
        get_property(declared GLOBAL PROPERTY VQMAP_MODULE_${module}_DEPS)
        get_property(files GLOBAL PROPERTY VQMAP_MODULE_${module}_FILES)
        set(used "")
        foreach(file IN LISTS files)
            file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](vqmap|lorvane)/")
            foreach(line IN LISTS lines)
                if(line MATCHES "[<\"]lorvane/")
                    list(APPEND problems "${file}: the engine includes the app: ${line}")
                    continue()
                endif()
                string(REGEX REPLACE "^.*[<\"]vqmap/(.*)/[^/]*[>\"].*$" "\\1" folder "${line}")
                _vqmap_module_of("${folder}" included)
                if(included STREQUAL "")
                    list(APPEND problems "${file}: includes a file of no module: ${line}")
                elseif(NOT included STREQUAL module)
                    list(APPEND used ${included})
                    if(NOT included IN_LIST declared)
                        list(APPEND problems "${file}: vqmap_${module} includes ${included} but does not declare it")
                    endif()
                endif()
            endforeach()
        endforeach()
        foreach(dep IN LISTS declared)
            if(NOT dep IN_LIST used)
                list(APPEND problems "vqmap_${module} declares ${dep} but includes nothing of it")
            endif()
        endforeach()
    endforeach()
    if(problems)
        list(JOIN problems "\n  " text)
        message(FATAL_ERROR "Module declarations do not match the includes:\n  ${text}")
    endif()

    set_property(GLOBAL PROPERTY VQMAP_VISITED "")
    foreach(target IN LISTS modules)
        _vqmap_visit(${target} "")
    endforeach()
endfunction()

# vqmap_program(<name> SOURCES <files>... [LIBS <targets>...]): a project executable.
function(vqmap_program name)
    cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${P_SOURCES})
    target_link_libraries(${name} PRIVATE ${P_LIBS} vqmap_dev_flags)
endfunction()
