# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model).
#   cmake --preset windows     (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
# Everything is linked statically (libstdc++, libgcc, winpthread) so each .exe runs on its own,
# and wine is the emulator, so ctest runs the test programs under wine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GRANIVA_MINGW_TRIPLET x86_64-w64-mingw32)

# The -posix compilers use winpthreads, which std::thread and std::mutex need;
# the plain names point to the win32 thread model on Debian unless switched by alternatives.
find_program(CMAKE_C_COMPILER NAMES ${GRANIVA_MINGW_TRIPLET}-gcc-posix ${GRANIVA_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${GRANIVA_MINGW_TRIPLET}-g++-posix ${GRANIVA_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${GRANIVA_MINGW_TRIPLET}-windres)
find_program(CMAKE_AR NAMES ${GRANIVA_MINGW_TRIPLET}-gcc-ar-posix ${GRANIVA_MINGW_TRIPLET}-ar)
find_program(CMAKE_RANLIB NAMES ${GRANIVA_MINGW_TRIPLET}-gcc-ranlib-posix ${GRANIVA_MINGW_TRIPLET}-ranlib)

# Libraries and headers only from the mingw sysroot, never the host's; tools from the host.
# A Qt cross-built for Windows (tools/windows-qt.sh) is a second root: -DGRANIVA_QT_WINDOWS=<prefix>.
set(CMAKE_FIND_ROOT_PATH /usr/${GRANIVA_MINGW_TRIPLET})
# libtiff with zlib and libjpeg-turbo, cross-built from Debian's sources by tools/windows-tiff.sh.
get_filename_component(GRANIVA_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH ${GRANIVA_WINDOWS_DEPS})
if(GRANIVA_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${GRANIVA_QT_WINDOWS})
  list(APPEND CMAKE_PREFIX_PATH ${GRANIVA_QT_WINDOWS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian puts wine64 outside PATH; plain `wine` picks the 64-bit loader for 64-bit programs.
find_program(GRANIVA_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(GRANIVA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GRANIVA_WINE})
endif()
