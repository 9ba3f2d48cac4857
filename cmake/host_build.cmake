# The host build: the modules that hold no Win32 code (store/, navigation/, project/ and the POSIX side
# of platform/), their tests under AddressSanitizer + UndefinedBehaviorSanitizer, and the
# libFuzzer targets of the parsers. Meant for clang.

set(TESK_SAN -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(${TESK_WARNINGS} -g -O1 ${TESK_SAN})
add_link_options(${TESK_SAN})

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

set(TESK_HOST_AREAS platform store navigation project)
set(TESK_HOST_SRC)
foreach(area ${TESK_HOST_AREAS})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${area}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_win\\.cpp$")
  list(APPEND TESK_HOST_SRC ${srcs})
endforeach()

# Two builds of the same sources: one for the tests, one instrumented for the fuzzers.
add_library(tesk_text STATIC ${TESK_HOST_SRC})
target_include_directories(tesk_text PUBLIC ${CMAKE_SOURCE_DIR})

add_library(tesk_text_fuzz STATIC ${TESK_HOST_SRC})
target_include_directories(tesk_text_fuzz PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tesk_text_fuzz PRIVATE -fsanitize=fuzzer-no-link)

set(TESK_HOST_TEST_SRC)
foreach(area ${TESK_HOST_AREAS})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${area}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_win_test\\.cpp$")
  list(APPEND TESK_HOST_TEST_SRC ${srcs})
endforeach()
file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
list(FILTER support EXCLUDE REGEX "_win\\.cpp$")

add_executable(host_tests ${TESK_HOST_TEST_SRC} ${support})
target_link_libraries(host_tests PRIVATE tesk_text gtest)
target_include_directories(host_tests PRIVATE ${CMAKE_SOURCE_DIR})
gtest_discover_tests(host_tests
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  TEST_PREFIX "host."
  PROPERTIES TIMEOUT 300 LABELS host)

# Each fuzz target runs for a bounded time as one test; a crash fails it and leaves the input
# in the build folder, to be turned into a regression case.
set(TESK_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs in the test command")
file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(src ${fuzzers})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE tesk_text_fuzz)
  set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${work}/corpus)
  set(seed_dirs)
  if(EXISTS ${corpus})
    set(seed_dirs ${corpus})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${TESK_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10
            -artifact_prefix=${work}/ ${work}/corpus ${seed_dirs}
    WORKING_DIRECTORY ${work})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
endforeach()
