# The report-file fuzz target, when clang with libFuzzer is installed. The
# test runs a bounded number of inputs from a small seed corpus.
option(KG_FUZZ "Build and run the report-file fuzz target (needs clang with libFuzzer)" ON)
find_program(KG_CLANGXX clang++)
if(KG_FUZZ AND KG_CLANGXX)
    include(ExternalProject)
    ExternalProject_Add(fuzz_reportfile_build
        SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
        BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
        CMAKE_ARGS -DCMAKE_CXX_COMPILER=${KG_CLANGXX} -DKG_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                   -DCMAKE_BUILD_TYPE=RelWithDebInfo -G Ninja
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON)
    # New inputs go to the build's own corpus; the seeds stay as they are.
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/corpus)
    add_test(NAME report_fuzz_reportfile
        COMMAND ${CMAKE_BINARY_DIR}/fuzz/fuzz_reportfile -runs=20000 -max_len=8192 -rss_limit_mb=1024
                ${CMAKE_BINARY_DIR}/fuzz/corpus ${CMAKE_CURRENT_LIST_DIR}/corpus)
    set_tests_properties(report_fuzz_reportfile PROPERTIES LABELS report TIMEOUT 300)
endif()
