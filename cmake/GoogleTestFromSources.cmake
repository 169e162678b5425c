# The cross build finds no GoogleTest for its target, so it builds the sources Debian's googletest
# package ships and offers the targets find_package(GTest) would.
set(VELORA_GOOGLETEST_SOURCES "/usr/src/googletest" CACHE PATH "GoogleTest sources used by the cross build")
if(NOT EXISTS "${VELORA_GOOGLETEST_SOURCES}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found in ${VELORA_GOOGLETEST_SOURCES} (Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory("${VELORA_GOOGLETEST_SOURCES}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
foreach(_lib gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${_lib})
    add_library(GTest::${_lib} ALIAS ${_lib})
  endif()
endforeach()
