# Build helpers shared by every folder.

if(KIV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    add_compile_definitions(KIV_SANITIZE=1)
endif()

if(KIV_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

set(KIV_ROOT ${CMAKE_CURRENT_SOURCE_DIR})

function(kiv_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
                           $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    if(KIV_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# kiv_library(NAME DEPENDS lib...): every .cpp below the calling folder becomes kiv_NAME.
# Headers are included as "folder/.../File.h" from src/.
function(kiv_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    add_library(kiv_${name} STATIC ${sources})
    target_include_directories(kiv_${name} PUBLIC ${KIV_ROOT}/src)
    target_link_libraries(kiv_${name} PUBLIC ${ARG_DEPENDS})
    kiv_warnings(kiv_${name})
endfunction()

# kiv_test_binary(FOLDER [LIBS ...]): every .cpp in tests/FOLDER becomes test_FOLDER.
function(kiv_test_binary folder)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(test_${folder} ${sources})
    set(libs ${ARG_LIBS})
    if(TARGET kiv_${folder})
        list(APPEND libs kiv_${folder})
    endif()
    target_link_libraries(test_${folder} PRIVATE ${libs} kiv_test_support GTest::gtest
                          GTest::gmock GTest::gtest_main)
    kiv_warnings(test_${folder})
    target_compile_definitions(test_${folder} PRIVATE KIV_SOURCE_DIR="${KIV_ROOT}"
                               KIV_BINARY_DIR="${CMAKE_BINARY_DIR}")
    include(GoogleTest)
    gtest_discover_tests(test_${folder} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# kiv_bench(NAME SOURCES ... DEPENDS ...): a Google Benchmark program bench_NAME.
function(kiv_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(bench_${name} ${ARG_SOURCES})
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
    target_include_directories(bench_${name} PRIVATE ${KIV_ROOT}/src ${KIV_ROOT})
    kiv_warnings(bench_${name})
endfunction()

# kiv_fuzz(NAME DEPENDS ...): fuzz/NAME.cpp. With KIV_FUZZ a libFuzzer binary; otherwise a
# ctest that feeds the target seeded random inputs, so every build exercises it.
function(kiv_fuzz name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPENDS})
    target_include_directories(fuzz_${name} PRIVATE ${KIV_ROOT}/src ${KIV_ROOT})
    if(KIV_FUZZ)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_sources(fuzz_${name} PRIVATE ${KIV_ROOT}/fuzz/support/RandomDriver.cpp)
        kiv_warnings(fuzz_${name})
        add_test(NAME fuzz_${name} COMMAND fuzz_${name} --runs 3000
                 --corpus ${KIV_ROOT}/fuzz/corpus/${name})
        set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300)
    endif()
endfunction()
