# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` lays out, and so what the Debian package holds:
#   bin/graniva, bin/graniva-cli, lib/graniva/graniva-launcher (what the menu entry starts),
#   share/applications, share/icons/hicolor, share/metainfo, share/man/man1,
#   share/bash-completion/completions, share/graniva/VX_project (the sample), share/doc/graniva.
include_guard(GLOBAL)

set(GRANIVA_RELEASE_DATE 2026-12-15)
set(GRANIVA_RELEASE_DATE_RFC2822 "Tue, 15 Dec 2026 12:00:00 +0000")
set(GRANIVA_MAINTAINER "graniva maintainers <maintainers@users.noreply.c-seed-dc874899.example>"
    CACHE STRING "Name <address> of whoever packages graniva")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS graniva-cli RUNTIME DESTINATION bin)
if(NOT TARGET graniva)
  return()
endif()
install(TARGETS graniva RUNTIME DESTINATION bin)
if(WIN32)
  return() # the rest is the freedesktop layout
endif()

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)

install(PROGRAMS ${packaging}/graniva-launcher.sh DESTINATION lib/graniva RENAME graniva-launcher)

# The menu entry names the launcher by its full path, known only when installing (--prefix).
install(CODE "
  set(GRANIVA_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/lib/graniva/graniva-launcher\")
  configure_file(\"${packaging}/org.graniva.Graniva.desktop.in\"
                 \"${generated}/org.graniva.Graniva.desktop\" @ONLY)")
install(FILES ${generated}/org.graniva.Graniva.desktop DESTINATION share/applications)

foreach(size 48 64 128 256)
  install(FILES ${packaging}/icons/org.graniva.Graniva-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME org.graniva.Graniva.png)
endforeach()
install(FILES ${packaging}/icons/org.graniva.Graniva.svg DESTINATION share/icons/hicolor/scalable/apps)

configure_file(${packaging}/org.graniva.Graniva.metainfo.xml.in
               ${generated}/org.graniva.Graniva.metainfo.xml @ONLY)
install(FILES ${generated}/org.graniva.Graniva.metainfo.xml DESTINATION share/metainfo)

install(FILES ${packaging}/completion/graniva-cli DESTINATION share/bash-completion/completions)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/VX_project DESTINATION share/graniva)

# Manual pages and the changelog are installed gzipped (-n: no name or time stamp inside, so the
# same sources give the same bytes).
find_program(GRANIVA_GZIP gzip REQUIRED)
function(graniva_gzipped template output)
  configure_file(${template} ${generated}/${output} @ONLY)
  add_custom_command(OUTPUT ${generated}/${output}.gz
    COMMAND ${GRANIVA_GZIP} -9nkf ${generated}/${output}
    DEPENDS ${generated}/${output}
    VERBATIM)
  set(graniva_gzipped_files ${graniva_gzipped_files} ${generated}/${output}.gz PARENT_SCOPE)
endfunction()
graniva_gzipped(${packaging}/man/graniva.1 graniva.1)
graniva_gzipped(${packaging}/man/graniva-cli.1 graniva-cli.1)
graniva_gzipped(${packaging}/debian/changelog.in changelog)
add_custom_target(graniva_install_files ALL DEPENDS ${graniva_gzipped_files})

install(FILES ${generated}/graniva.1.gz ${generated}/graniva-cli.1.gz DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${packaging}/debian/copyright ${generated}/changelog.gz
        DESTINATION share/doc/graniva)
