# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of the installed layout (cmake/Install.cmake), built by tools/package.sh.
include_guard(GLOBAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME graniva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${GRANIVA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count and measure grains in photographs before and after rain")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed into a staging root with the real prefix, so the menu entry names /usr/... .
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GRANIVA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own French texts (file dialogs, message box buttons) for the French interface.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack puts the summary above it and indents it for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"graniva counts and measures grains (soil grains and small stones) in two
photographs of the same ground, one taken before rain and one after. It finds
the grains with a morphological top-hat detector, paints every grain in a
colour of its own, measures the population (how many grains, the largest, the
mean size, a size histogram) and reports in percent how the population changed
through the rain.

The package holds the Qt window (French interface with an English switch,
started from the desktop menu), the command-line tool graniva-cli for scripts
(text or JSON output) and a sample project.")

include(CPack)
