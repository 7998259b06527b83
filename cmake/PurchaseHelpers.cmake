# Installed layout (see cmake/PurchaseInstall.cmake): programs in bin/, the layers' shared
# libraries privately in lib/<multiarch triplet>/purchase/ (lib/purchase/ where the compiler
# names none), data in share/purchase/. Installed programs find the
# libraries relative to themselves, so the tree may live under any prefix; the build tree keeps
# its absolute paths to build/lib.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(PM_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/purchase)
else()
  set(PM_INSTALL_LIBDIR lib/purchase)
endif()
set(CMAKE_INSTALL_RPATH "$ORIGIN/../${PM_INSTALL_LIBDIR}")

# pm_library(<name> [DEPS <targets>...])
# A shared library made of every .cpp/.h in the calling folder. Shared rather than static: the
# program, its tools and some fifty test programs link the same layers, and one copy of each
# layer (with its debug information) keeps links short and the build folder small.
function(pm_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # Installed beside each other: a layer finds the layers it links in its own folder.
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  if(PM_PCH)
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  endif()
endfunction()

# pm_test(<name> SOURCES <files>... LIBS <targets>... [LABELS <labels>...] [TIMEOUT <s>])
# A Qt Test executable registered with CTest, run offscreen from the bin/ folder.
function(pm_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test testsupport ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;PM_WINDOW_SETTINGS=memory"
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}")
endfunction()
