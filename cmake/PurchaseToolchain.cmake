# Compiler, linker and cache settings that keep the build short.
#
# Executables are compiled with -fPIC like the shared libraries (they are still linked as PIE):
# one precompiled header then serves libraries, programs and tests alike, since GCC refuses a
# header precompiled with different -fpic/-fpie settings.
set(CMAKE_C_COMPILE_OPTIONS_PIE ${CMAKE_C_COMPILE_OPTIONS_PIC})
set(CMAKE_CXX_COMPILE_OPTIONS_PIE ${CMAKE_CXX_COMPILE_OPTIONS_PIC})

# The test build (Debug) compiles without optimisation and with line tables only: enough for
# a backtrace, a quarter of the compile time and a fraction of the disk of -O2 -g.
set(CMAKE_C_FLAGS_DEBUG "-O0 -g1" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_DEBUG "-O0 -g1" CACHE STRING "" FORCE)

# ccache, when installed, with the settings it needs to cache compiles that use the
# precompiled header (hashed by its checksum file, see pm_pch); paths below the source folder
# are hashed relative to it and the build folder is left out of the hash, so a clean build and
# another checkout share the cache (their debug information names the folder that made it).
find_program(PM_CCACHE ccache)
if(PM_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT PM_FUZZ)
  set(launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_PCH_EXTSUM=1 CCACHE_NOHASHDIR=1 CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${PM_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# The fastest linker Debian offers: mold, else lld, else the default.
if(NOT PM_FUZZ)
  find_program(PM_MOLD mold)
  find_program(PM_LLD ld.lld)
  if(PM_MOLD)
    add_link_options(-fuse-ld=mold)
  elseif(PM_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
  # A shared library resolves every symbol against what it links: a call into a higher layer
  # fails the link of the library that makes it.
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,-z,defs")
endif()
