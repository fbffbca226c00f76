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

  # JPEG: a scan that runs out of bits (a marker or the end of the file in the middle) drove the
  # bit count negative, and the next read shifted by 32 or more.
  set(old "   if (j->code_bits < n) stbi__grow_buffer_unsafe(j);\n")
  set(new "   if (j->code_bits < n) stbi__grow_buffer_unsafe(j);\n   if (j->code_bits < n) return 0;\n")
  _graniva_stb_fix(text "${old}" "${new}" "JPEG bits run out (n)")
  set(old "   if (j->code_bits < 1) stbi__grow_buffer_unsafe(j);\n")
  set(new "   if (j->code_bits < 1) stbi__grow_buffer_unsafe(j);\n   if (j->code_bits < 1) return 0;\n")
  _graniva_stb_fix(text "${old}" "${new}" "JPEG bits run out (1)")
  set(old "   c = ((j->code_buffer >> (32 - k)) & stbi__bmask[k]) + h->delta[k];\n")
  set(new "   c = ((j->code_buffer >> (32 - k)) & stbi__bmask[k]) + h->delta[k];\n   if (c < 0 || c >= 256) return -1;\n")
  _graniva_stb_fix(text "${old}" "${new}" "JPEG Huffman symbol range")
  set(old "s = r & 15; // combined length\n")
  set(new "s = r & 15; // combined length\n            if (s > j->code_bits) return stbi__err(\"bad huffman code\", \"Corrupt JPEG\");\n")
  _graniva_stb_fix(text "${old}" "${new}" "JPEG fast AC length")

  # JPEG: a scan that uses a Huffman table the file never defined searched past the table's
  # 17 code lengths (its sentinel is only set when a table is built).
  set(old "   for (k=FAST_BITS+1 ; ; ++k)\n")
  set(new "   for (k=FAST_BITS+1 ; k < 17; ++k)\n")
  _graniva_stb_fix(text "${old}" "${new}" "JPEG undefined Huffman table")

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
