# Helpers that keep the per-module CMake files short: a module is every .cpp in its folder.

add_library(velora_warnings INTERFACE)
if(MSVC)
  target_compile_options(velora_warnings INTERFACE /W4)
else()
  target_compile_options(velora_warnings INTERFACE -Wall -Wextra -Wpedantic)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports std::optional<std::string> members as maybe-uninitialized after inlining at -O2
    # (a known false positive in libstdc++ 12); the other -Wall checks stay errors.
    target_compile_options(velora_warnings INTERFACE -Wno-maybe-uninitialized)
  endif()
  if(VELORA_WERROR)
    target_compile_options(velora_warnings INTERFACE -Werror)
  endif()
endif()

# velora_module(<name> DIR <dir> [DEPS <targets...>])
# Builds target velora_<name> from the .cpp files in <dir> (not recursive). A folder without
# sources yet gives an interface library so that dependants link the same way either way.
function(velora_module name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(sources)
    add_library(velora_${name} STATIC ${sources})
    target_include_directories(velora_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(velora_${name} PUBLIC ${ARG_DEPS} PRIVATE velora_warnings)
  else()
    add_library(velora_${name} INTERFACE)
    target_include_directories(velora_${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(velora_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# velora_test(<name> [DIR <dir>] [DEPS <targets...>])
# One GoogleTest executable per module: every .cpp in tests/<name> (or DIR).
function(velora_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} velora_test_support GTest::gtest_main GTest::gmock
                                             velora_warnings)
  target_compile_definitions(test_${name} PRIVATE VELORA_TEST_INPUTS="${ARG_DIR}/inputs")
  if(CMAKE_CROSSCOMPILING)
    # Under the emulator (Wine) starting a process costs far more than a test: run each executable once.
    add_test(NAME test_${name} COMMAND test_${name})
    set_tests_properties(test_${name} PROPERTIES LABELS ${name})
  else()
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
  endif()
endfunction()
