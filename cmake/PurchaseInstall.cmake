# Install rules and the Debian package. Included at the end of the top-level CMakeLists.txt,
# after every folder has been added.
#
#   bin/                                 purchase and every tool built in src/ or tools/
#   lib/<triplet>/purchase/              the layers' shared libraries (private to the program)
#   share/purchase/Qr                    report templates
#   share/purchase/docs                  help pages and the template format
#   share/purchase/samples               sample workbooks of the import wizard (see below)
#   share/applications, share/metainfo, share/icons/hicolor/scalable/apps
#   share/man/man1                       one page per program (docs/man/<program>.1)
#   share/doc/purchase                   copyright and changelog
#
# Where the program looks for these at run time, and where it writes: src/platform/filelocations.h.

set(PM_APP_ID org.quenvar.purchase)
set(PM_SHARE_DIR share/purchase)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Every program and shared library defined below src/ and tools/ is installed, so that a new
# tool needs no rule of its own; tests, benchmarks and fuzzers live elsewhere and stay out.
# A program with a page docs/man/<name>.1 gets it installed as well; a target with the property
# PM_BUILD_ONLY set stays out, one with PM_HELPER goes to the private library folder.
set(pm_man_pages)
function(pm_install_folder dir)
  set(pages ${pm_man_pages})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "EXECUTABLE|SHARED_LIBRARY")
      # Installed code resolves its symbols at load time, so the relocations can be read-only.
      target_link_options(${t} PRIVATE "LINKER:-z,relro,-z,now")
    endif()
    get_target_property(build_only ${t} PM_BUILD_ONLY)
    get_target_property(helper ${t} PM_HELPER)
    if(build_only)
      # A program that only serves the build (writing generated files) is not shipped.
    elseif(helper)
      # A helper the program runs lives with the private libraries (FileLocations::helperProgram).
      install(TARGETS ${t} RUNTIME DESTINATION ${PM_INSTALL_LIBDIR})
    elseif(type STREQUAL "EXECUTABLE")
      install(TARGETS ${t} RUNTIME DESTINATION bin)
      get_target_property(out ${t} OUTPUT_NAME)
      if(NOT out)
        set(out ${t})
      endif()
      if(EXISTS ${CMAKE_SOURCE_DIR}/docs/man/${out}.1)
        list(APPEND pages ${out})
      endif()
    elseif(type STREQUAL "SHARED_LIBRARY")
      install(TARGETS ${t} LIBRARY DESTINATION ${PM_INSTALL_LIBDIR} NAMELINK_SKIP)
    endif()
  endforeach()
  set(pm_man_pages ${pages} PARENT_SCOPE)
endfunction()
get_property(pm_folders DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
foreach(dir IN LISTS pm_folders)
  if(dir MATCHES "^${CMAKE_SOURCE_DIR}/(src|tools)/")
    pm_install_folder(${dir})
  endif()
endforeach()

# Data shipped with the program: the same folders the build copies beside the program.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Qr DESTINATION ${PM_SHARE_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${PM_SHARE_DIR}/docs PATTERN man EXCLUDE)
# Sample workbooks: kept in samples/ of the source tree or made by the build into bin/samples
# (beside the program, where a portable copy reads them); whichever exists is installed.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION ${PM_SHARE_DIR}/samples OPTIONAL)
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/samples/ DESTINATION ${PM_SHARE_DIR}/samples OPTIONAL)

# Desktop integration.
# The date of this version (also in packaging/changelog.in).
set(PM_RELEASE_DATE 2026-12-12)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${PM_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${PM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PM_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PM_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PM_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)

# Manual pages and the package's documentation, compressed as Debian wants them.
find_program(PM_GZIP gzip REQUIRED)
set(pm_gz_files)
foreach(page IN LISTS pm_man_pages)
  set(gz ${CMAKE_BINARY_DIR}/packaging/man/${page}.1.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man
    COMMAND ${PM_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/docs/man/${page}.1 > ${gz}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}.1 VERBATIM)
  list(APPEND pm_gz_files ${gz})
  install(FILES ${gz} DESTINATION share/man/man1)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${gz}
  COMMAND ${PM_GZIP} -9n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${gz}
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
list(APPEND pm_gz_files ${gz})
add_custom_target(pm_compressed_docs ALL DEPENDS ${pm_gz_files})
install(FILES ${gz} DESTINATION share/doc/purchase)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/purchase)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME purchase)

# The Debian package (scripts/package.sh): cpack from this build folder, nothing rebuilt.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME purchase)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quenvar")
set(CPACK_PACKAGE_CONTACT "Purchase Management Maintainers <maintainers@purchase.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "suppliers, goods and purchase documents of a small firm")
# The lines after the summary (cpack indents them; an empty line separates paragraphs).
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A desktop program that keeps the suppliers, goods, depots and employees of a\n"
  "small or medium firm, records purchase orders, receipts, returns, invoices and\n"
  "payments with auditing, prints them through editable report templates and\n"
  "answers queries, statistics and analyses of order execution, supply,\n"
  "invoicing, payments and accounts payable. The user interface is in Chinese.\n"
  "\n"
  "One desk works on a database file of its own (SQLite), several desks share\n"
  "one database on a PostgreSQL server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# What dpkg-shlibdeps cannot see: Qt loads its database drivers and the Chinese font at run time.
# The Chinese captions of Qt's own dialogs and buttons (qtbase_zh_CN) come with the translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
