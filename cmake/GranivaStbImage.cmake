# Copies Debian's stb_image.h into the build tree with the fixes that fuzzing the picture decoder
# showed were needed (each one the bounds check that later stb releases added). A header that
# already has a fix, or whose text moved, is copied as it is, with a warning for the latter.
function(graniva_copy_stb_image source destination)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)

  # JPEG: a Huffman table whose 16 counts add up to more than 256 overran the symbol arrays.
  set(old "               n += sizes[i];\n            }\n            L -= 17;\n")
  set(new "               n += sizes[i];\n            }\n            if (n > 256) return stbi__err(\"bad DHT header\",\"Corrupt JPEG\");\n            L -= 17;\n")
  _graniva_stb_fix(text "${old}" "${new}" "JPEG Huffman table size")

  if(EXISTS ${destination})
    file(READ ${destination} current)
  endif()
  if(NOT "${current}" STREQUAL "${text}")
    file(WRITE ${destination} "${text}")
  endif()
endfunction()

macro(_graniva_stb_fix var old new what)
  string(FIND "${${var}}" "${new}" _already)
  string(FIND "${${var}}" "${old}" _at)
  if(_already EQUAL -1 AND _at EQUAL -1)
    message(WARNING "stb_image.h: cannot apply the fix '${what}': check this stb version by fuzzing")
  elseif(_already EQUAL -1)
    string(REPLACE "${old}" "${new}" ${var} "${${var}}")
  endif()
endmacro()
