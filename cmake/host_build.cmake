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
# The work-area geometry; the panel windows beside it are *_win.cpp.
list(APPEND TESK_HOST_AREAS workspace)
# Build orchestration, command lines and the runner's counting; the processes themselves are
# platform/process_*.cpp.
list(APPEND TESK_HOST_AREAS build)
set(TESK_HOST_SRC)
foreach(area ${TESK_HOST_AREAS})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${area}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_win\\.cpp$")
  list(APPEND TESK_HOST_SRC ${srcs})
endforeach()

# The editor controls' models (text, undo, marks, folds, syntax, search; the hex document and
# layout) hold no Win32 code either; only their window layers stay out.
file(GLOB editor_models CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/controls/code_editor/*.cpp ${CMAKE_SOURCE_DIR}/controls/hex_editor/*.cpp)
list(FILTER editor_models EXCLUDE REGEX "/(dll_main|editor_window|editor_paint|hex_view[a-z_]*|hex_window)\\.cpp$")
list(APPEND TESK_HOST_SRC ${editor_models})
# The documents' text-level rules (names, titles, backups); the rest of editor/ is window code.
list(APPEND TESK_HOST_SRC ${CMAKE_SOURCE_DIR}/editor/document_rules.cpp)
# The autocompletion words and the word file's text.
list(APPEND TESK_HOST_SRC ${CMAKE_SOURCE_DIR}/editor/word_list.cpp)
# Colours, keyword lists, themes, the find state and its walk: text-level too.
foreach(src colours keyword_groups themes find_replace_walk colours_dialog_model)
  list(APPEND TESK_HOST_SRC ${CMAKE_SOURCE_DIR}/editor/${src}.cpp)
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
# The model tests of the editor controls; the ones that drive a window (they include
# <windows.h> or the window fixture) run under Wine only.
file(GLOB editor_tests CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/code_editor/*.cpp ${CMAKE_SOURCE_DIR}/tests/hex_editor/*.cpp)
foreach(test_src ${editor_tests})
  file(STRINGS ${test_src} window_includes REGEX "#include [<\"](windows\\.h|.*_fixture\\.h)")
  if(NOT window_includes)
    list(APPEND TESK_HOST_TEST_SRC ${test_src})
  endif()
endforeach()
# The build tests that run the stand-in tool chain or TESK.exe (Windows programs) stay Windows
# tests, picked by what they include.
list(FILTER TESK_HOST_TEST_SRC EXCLUDE REGEX "/tests/build/")
file(GLOB build_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/build/*.cpp)
foreach(test_src ${build_tests})
  file(STRINGS ${test_src} windows_includes
       REGEX "#include [<\"](windows\\.h|.*_fixture\\.h|.*standin_script\\.h|.*child(_process)?\\.h)")
  if(NOT windows_includes)
    list(APPEND TESK_HOST_TEST_SRC ${test_src})
  endif()
endforeach()
list(APPEND TESK_HOST_TEST_SRC ${CMAKE_SOURCE_DIR}/tests/editor/document_rules_test.cpp)
list(APPEND TESK_HOST_TEST_SRC ${CMAKE_SOURCE_DIR}/tests/editor/word_list_test.cpp)
foreach(test colours_test find_replace_walk_test)
  list(APPEND TESK_HOST_TEST_SRC ${CMAKE_SOURCE_DIR}/tests/editor/${test}.cpp)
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

# Each fuzz target runs as one test: the checked-in seeds, then a fixed number of generated
# inputs from a fixed seed, so a run on one machine and the next on another explore the same
# inputs and a pass here is a pass in CI. New finds go to a scratch corpus that starts empty
# each time; a crash leaves its input in the build folder, to be turned into a seed. The
# time limit only caps a run on a slow machine. For a long hunt run the target by hand, e.g.
#   out/host/ini_store_fuzz -fork=8 -max_total_time=600 /tmp/c tests/fuzz/corpus/ini_store_fuzz
set(TESK_FUZZ_SECONDS 60 CACHE STRING "Upper bound in seconds for each fuzz target in the test command")
set(TESK_FUZZ_SCALE 1 CACHE STRING "Multiplies the number of generated inputs of each fuzz target")
# Generated inputs per target: about 15 seconds each on one core of the development machine.
set(fuzz_runs_editor_core_fuzz 60000)
set(fuzz_runs_hex_document_fuzz 400000)
set(fuzz_runs_ini_store_fuzz 50000)
set(fuzz_runs_link_options_fuzz 150000)
set(fuzz_runs_project_file_fuzz 10000)
set(fuzz_runs_scanner_fuzz 800000)
set(fuzz_runs_template_script_fuzz 60000)
set(fuzz_runs_text_buffer_fuzz 500000)
set(fuzz_runs_token_reader_fuzz 700000)
set(fuzz_runs_error_lines_fuzz 300000)
# Address-space randomisation would change the compared values libFuzzer learns from (pointer
# compares inside the standard library) and so the inputs it goes on to make.
find_program(TESK_SETARCH setarch)
set(fuzz_fixed_layout)
if(TESK_SETARCH)
  set(fuzz_fixed_layout ${TESK_SETARCH} -R)
endif()
file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(src ${fuzzers})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE tesk_text_fuzz)
  set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${work})
  set(seed_dirs)
  if(EXISTS ${corpus})
    set(seed_dirs ${corpus})
  endif()
  if(DEFINED fuzz_runs_${name})
    set(runs ${fuzz_runs_${name}})
  else()
    set(runs 100000)
  endif()
  math(EXPR runs "${runs} * ${TESK_FUZZ_SCALE}")
  add_test(NAME fuzz.${name}
    COMMAND sh -c "rm -rf \"$1/corpus\" && mkdir \"$1/corpus\" && shift && exec \"$@\""
            fuzz ${work}
            ${fuzz_fixed_layout} $<TARGET_FILE:${name}> -seed=1 -runs=${runs} -max_total_time=${TESK_FUZZ_SECONDS}
            -reload=0 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
            -artifact_prefix=${work}/ ${work}/corpus ${seed_dirs}
    WORKING_DIRECTORY ${work})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
endforeach()
