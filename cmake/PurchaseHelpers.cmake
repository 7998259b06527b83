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

# The layers of src/, lowest first. A library links and includes only layers before it; layers
# on one level (widgets and reporting; reports and admin) stay apart. scripts/check-layers.sh
# reads this list (PM_LAYER_LEVELS gives each layer its level).
set(PM_LAYERS platform data widgets reporting forms masterdata documents reports admin app)
set(PM_LAYER_LEVELS platform=0 data=1 widgets=2 reporting=2 forms=3 masterdata=4 documents=5 reports=6 admin=6 app=7)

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
endfunction()

# pm_extra_program(<target>...)
# A program that is not part of the default build (screenshots, renderers for looking at
# output); the target "bench" builds it with the benchmarks, so test.sh keeps it compiling.
function(pm_extra_program)
  foreach(t IN LISTS ARGN)
    set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    set_property(GLOBAL APPEND PROPERTY PM_EXTRA_PROGRAMS ${t})
  endforeach()
endfunction()

# pm_reuse_pch_everywhere()
# One precompiled header (cmake/pch.h) made once in pm_pch, a target without an _EXPORTS
# define, and reused by every library, program and test that compiles C++. Called at the end of
# the top-level CMakeLists.txt, when every target is known.
function(pm_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    pm_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
function(pm_reuse_pch_everywhere)
  if(NOT PM_PCH)
    return()
  endif()
  pm_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(t STREQUAL "pm_pch" OR NOT type MATCHES "EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY")
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM pm_pch)
    # A header that cannot be used is an error, not a silently slow build.
    target_compile_options(${t} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Werror=invalid-pch>)
  endforeach()
endfunction()

# The target every other one takes its precompiled header from.
if(PM_PCH)
  # Qt's headers and its common defines, but none of the per-module QT_<MODULE>_LIB defines:
  # GCC refuses a precompiled header made with a define the using file lacks.
  add_library(pm_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(pm_pch PRIVATE Qt6::Platform)
  foreach(module Core Gui Widgets Sql)
    target_include_directories(pm_pch SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  # Qt's own configuration define, as Qt's module targets give it to every user outside Debug.
  target_compile_definitions(pm_pch PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
  target_precompile_headers(pm_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  # ccache hashes the checksum file beside the header (CCACHE_PCH_EXTSUM) instead of the
  # header itself, whose bytes differ from build to build: a checksum of what the header is
  # made of lets a clean build, or another checkout, reuse the cache.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" pm_config)
  set(pm_pch_inputs "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${Qt6_VERSION} ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${pm_config}}")
  get_target_property(pm_pch_dir pm_pch BINARY_DIR)
  add_custom_command(TARGET pm_pch POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DHEADER=${CMAKE_SOURCE_DIR}/cmake/pch.h "-DINPUTS=${pm_pch_inputs}"
            -DOUTPUT=${pm_pch_dir}/CMakeFiles/pm_pch.dir/cmake_pch.hxx.gch.sum
            -P ${CMAKE_SOURCE_DIR}/cmake/PchChecksum.cmake
    VERBATIM)
endif()

# The slowest tests (about 15 s or more on 2 cores) carry the label "slow": `ctest -LE slow` is the
# quick loop while working, test.sh runs everything.
set(PM_SLOW_TESTS tst_reportwindows tst_reportcommandline tst_desks tst_backuptool tst_documentstore tst_backup
    tst_pinyinlookup)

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
  if(name IN_LIST PM_SLOW_TESTS)
    list(APPEND ARG_LABELS slow)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;PM_WINDOW_SETTINGS=memory"
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}")
endfunction()
