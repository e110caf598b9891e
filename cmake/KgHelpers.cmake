# kg_module(<target> <folder> [DEPS ...] [EXCLUDE regex]): a static library from every
# source in a folder, but those whose path matches EXCLUDE (built apart, as plugins).
function(kg_module target folder)
    cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
        ${folder}/*.cpp ${folder}/*.h ${folder}/*.c)
    if(ARG_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# kg_test_support(): the shared test fixtures (tests/support), compiled once.
function(kg_test_support)
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/*.h)
    add_library(kg_test_support STATIC ${support})
    target_include_directories(kg_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
    target_link_libraries(kg_test_support PUBLIC kg_all kg_launcher Qt6::Test)
    target_compile_definitions(kg_test_support PUBLIC
        KG_INSTALLED_DB="${KG_APP_DIR}/Data/Data.db"
        KG_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        KG_BINARY_DIR="${CMAKE_BINARY_DIR}"
        KG_EXECUTABLE="${KG_APP_DIR}/kindergarten")
    add_dependencies(kg_test_support installed_db app_files kindergarten)
endfunction()

# kg_tests(<folder>): one test program per tests/<folder>/test_*.cpp, run headless.
function(kg_tests folder)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/test_*.cpp)
    foreach(src ${tests})
        get_filename_component(name ${src} NAME_WE)
        set(target ${folder}_${name})
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE kg_test_support)
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8"
            LABELS ${folder} TIMEOUT 300)
    endforeach()
endfunction()
