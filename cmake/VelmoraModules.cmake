# Helpers that keep the per-folder CMake files short. Sources are globbed per folder so that a
# new file of a subsystem needs no CMake edit; CONFIGURE_DEPENDS re-globs on every build.

# vj_add_module(<name> [DEPS targets...] [QT components...] [LIBS other libraries...])
# Builds src/<name>/*.cpp into the static library vj_<name>. A module without sources yet is an
# interface target so that its dependants already link against it.
function(vj_add_module name)
    cmake_parse_arguments(ARG "" "" "DEPS;QT;LIBS" ${ARGN})
    set(dir "${CMAKE_CURRENT_SOURCE_DIR}")
    file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    set(target vj_${name})
    set(qt_targets "")
    foreach(component IN LISTS ARG_QT)
        list(APPEND qt_targets Qt6::${component})
    endforeach()
    list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
    set(cpp_sources ${sources})
    list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
    if(cpp_sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/include")
        target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${qt_targets} ${ARG_LIBS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/include")
        target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${qt_targets} ${ARG_LIBS})
    endif()

    # Windows of the subsystem live in ui/, a target of their own, so the model target never
    # needs Qt Widgets and the tool and model tests run without a display.
    file(GLOB ui_sources CONFIGURE_DEPENDS "${dir}/ui/*.cpp" "${dir}/ui/*.h")
    set(ui_cpp ${ui_sources})
    list(FILTER ui_cpp INCLUDE REGEX "\\.cpp$")
    if(ui_cpp)
        add_library(${target}_ui STATIC ${ui_sources})
        target_link_libraries(${target}_ui PUBLIC ${target} vj_skin Qt6::Widgets)
    endif()
endfunction()

# vj_add_test_suite(<name> DEPS targets...)
# One test binary per subsystem: tests/<name>/**/*.cpp linked with the shared test main.
function(vj_add_test_suite name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp"
         "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h")
    if(NOT sources)
        return()
    endif()
    set(target vj_tests_${name})
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE vj_test_main ${ARG_DEPS})
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VJ_AUDIO_SINK=fakesink;VJ_VIDEO_SINK=fakevideosink")
endfunction()
