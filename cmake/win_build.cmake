# The Windows build: TESK.exe, the editor control DLLs, the portable home folder and the
# tests that run under Wine.

set(TESK_HOME ${CMAKE_BINARY_DIR}/TESK)
set(TESK_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
file(MAKE_DIRECTORY ${TESK_HOME} ${TESK_TEST_DIR})

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
add_compile_options(${TESK_WARNINGS})
# Everything is linked statically so neither TESK.exe nor the control DLLs need compiler DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)
# Sections on page boundaries in the file: the loader can then map them as they are and leave
# the debug information on disk; with 512-byte alignment Wine reads every section, the
# megabytes of debug information included, into memory at each start.
add_link_options(-Wl,--file-alignment=0x1000)

set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
if(EXISTS ${GTEST_SOURCE_DIR}/CMakeLists.txt)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  # A native Windows build with GoogleTest installed as a package (MSYS2).
  find_package(GTest REQUIRED)
  add_library(gtest ALIAS GTest::gtest)
endif()
include(GoogleTest)

set(TESK_SYSTEM_LIBS comctl32 comdlg32 ole32 oleaut32 uuid shell32 shlwapi gdi32 user32 kernel32
    winspool windowscodecs)

# One static library per source folder. The folders depend on each other one way (app on the
# rest, everything on store and platform); upward calls go through hooks, never includes.
function(tesk_area name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_posix\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "/app/(win_main|console_companion)\\.cpp$")
  if(srcs)
    add_library(tesk_${name} STATIC ${srcs})
    target_include_directories(tesk_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(tesk_${name} PUBLIC ${A_DEPS})
  else()
    add_library(tesk_${name} INTERFACE)
    target_include_directories(tesk_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(tesk_${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

tesk_area(platform DEPS ${TESK_SYSTEM_LIBS})
tesk_area(store DEPS tesk_platform)
tesk_area(navigation DEPS tesk_store)
tesk_area(project DEPS tesk_navigation tesk_store)
tesk_area(build DEPS tesk_project)
tesk_area(editor DEPS tesk_project tesk_navigation)
tesk_area(workspace DEPS tesk_editor tesk_build)
tesk_area(app DEPS tesk_workspace tesk_editor tesk_build tesk_project)

# Resources are compiled into the program itself.
file(GLOB TESK_RC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc)
add_executable(TESK WIN32 ${CMAKE_SOURCE_DIR}/app/win_main.cpp ${TESK_RC})
target_link_libraries(TESK PRIVATE tesk_app)
target_include_directories(TESK PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(TESK PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESK_HOME})

# The rest of the home folder: the shipped Data files, the bundled projects and the empty
# folders the tool chain expects. One templates folder, "Standard", holds the new-file and the
# quick templates: on a Linux tree a "standard" beside it would be a second folder, of which
# Wine shows only one.
set(stale_templates)
if(NOT CMAKE_HOST_WIN32)
  set(stale_templates COMMAND ${CMAKE_COMMAND} -E rm -rf ${TESK_HOME}/Data/Templates/standard)
endif()
add_custom_target(tesk_home ALL
  ${stale_templates}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${TESK_HOME}/Data
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/projects ${TESK_HOME}/Projects
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESK_HOME}/bin ${TESK_HOME}/hlainc
          ${TESK_HOME}/hlalib ${TESK_HOME}/fasminc ${TESK_HOME}/temp ${TESK_HOME}/Documents
          ${TESK_HOME}/Data/Templates/Standard
  COMMENT "Laying out the TESK home folder")
add_dependencies(TESK tesk_home)

# The first Ctrl+Space has words: the keyword lists as the autocompletion word list.
set(TESK_WORD_LISTS ${CMAKE_SOURCE_DIR}/data/hla_namespace.ini ${CMAKE_SOURCE_DIR}/data/hla_stdlib.ini
    ${CMAKE_SOURCE_DIR}/data/api_constants.ini ${CMAKE_SOURCE_DIR}/data/api_functions.ini)
add_custom_command(OUTPUT ${TESK_HOME}/Data/autocompletionlist.txt
  COMMAND ${CMAKE_COMMAND} -DOUT=${TESK_HOME}/Data/autocompletionlist.txt "-DIN=${TESK_WORD_LISTS}"
          -P ${CMAKE_SOURCE_DIR}/cmake/make_word_list.cmake
  DEPENDS ${TESK_WORD_LISTS} ${CMAKE_SOURCE_DIR}/cmake/make_word_list.cmake
  COMMENT "Making the autocompletion word list" VERBATIM)
add_custom_target(tesk_word_list ALL DEPENDS ${TESK_HOME}/Data/autocompletionlist.txt)
add_dependencies(tesk_word_list tesk_home)
add_dependencies(TESK tesk_word_list)

# The console companion beside TESK.exe: a console program, so shells wait for a scripted
# build and get its exit code.
add_executable(TESKc ${CMAKE_SOURCE_DIR}/app/console_companion.cpp)
target_include_directories(TESKc PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(TESKc PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESK_HOME})

# The editor controls, each built as a DLL into Data\.
foreach(control code_editor hex_editor)
  if(EXISTS ${CMAKE_SOURCE_DIR}/controls/${control}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/controls/${control} ${CMAKE_BINARY_DIR}/controls/${control})
  endif()
endforeach()

# What running needs and nothing more (scripts/run.sh): the program, its companion, the
# controls and the home folder, without the test programs.
add_custom_target(tesk_run)
add_dependencies(tesk_run TESK TESKc tesk_home)
foreach(control code_editor hex_editor)
  if(TARGET ${control})
    add_dependencies(tesk_run ${control})
  endif()
endforeach()

# Tests: one program per folder under tests/, run under Wine by ctest.
file(GLOB TESK_SUPPORT_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(tesk_test_support STATIC ${TESK_SUPPORT_SRC})
target_include_directories(tesk_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tesk_test_support PUBLIC gtest tesk_platform)

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/tools/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/tools ${CMAKE_BINARY_DIR}/tests/tools)
endif()

function(tesk_test_program folder)
  cmake_parse_arguments(A "GUI" "" "LIBS;EXTRA" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${folder}_tests ${srcs} ${A_EXTRA})
  target_link_libraries(${folder}_tests PRIVATE tesk_test_support ${A_LIBS})
  set_target_properties(${folder}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESK_TEST_DIR})
  add_dependencies(${folder}_tests TESK TESKc tesk_home)
  gtest_discover_tests(${folder}_tests
    WORKING_DIRECTORY ${TESK_TEST_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    TEST_PREFIX "${folder}."
    PROPERTIES TIMEOUT 300 LABELS win)
endfunction()

tesk_test_program(store LIBS tesk_store)
tesk_test_program(navigation LIBS tesk_navigation)
tesk_test_program(project LIBS tesk_project EXTRA ${CMAKE_SOURCE_DIR}/resources/create_project.rc)
tesk_test_program(build LIBS tesk_build EXTRA ${CMAKE_SOURCE_DIR}/resources/link_options.rc)
tesk_test_program(editor LIBS tesk_editor)
tesk_test_program(workspace LIBS tesk_workspace)
# The app tests create the real main window and dialogs from the program's own resources.
tesk_test_program(app LIBS tesk_app EXTRA ${TESK_RC})
add_dependencies(app_tests code_editor hex_editor)
tesk_test_program(platform LIBS tesk_platform)

# Benchmarks are programs, not tests: scripts/bench.sh runs them and prints their ratios.
file(GLOB TESK_BENCH_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/bench/*_bench.cpp)
# The start-up benchmark's baseline: a minimal window program (kept out of bench/ itself, whose
# programs scripts/bench.sh runs one by one).
add_executable(minimal_window WIN32 ${CMAKE_SOURCE_DIR}/tests/bench/minimal_window.cpp)
set_target_properties(minimal_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/support)
foreach(src ${TESK_BENCH_SRC})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE tesk_app)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endforeach()
if(TARGET documents_bench)
  # It makes the real main window, from the program's own resources.
  target_sources(documents_bench PRIVATE ${TESK_RC})
  target_link_libraries(documents_bench PRIVATE psapi)
endif()
if(TARGET editing_bench)
  target_sources(editing_bench PRIVATE ${TESK_RC})
endif()
if(TARGET properties_bench)
  target_sources(properties_bench PRIVATE ${TESK_RC})
endif()
# The Output window benchmark makes the real main window from the program's own resources.
if(TARGET output_window_bench)
  target_sources(output_window_bench PRIVATE ${TESK_RC})
  add_dependencies(output_window_bench code_editor tesk_home)
endif()
if(TARGET startup_bench)
  add_dependencies(startup_bench minimal_window TESK tesk_home code_editor hex_editor)
endif()
