# cmake -DSOURCE=<file> -DOUTPUT=<file> -P embedtext.cmake
#
# Writes OUTPUT as a C++ raw string literal holding the text of SOURCE, for
# an #include where the literal is wanted (a file the program carries in
# itself instead of reading it at run time).
file(READ "${SOURCE}" text)
string(FIND "${text}" ")EMBED\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${SOURCE} holds the literal's end marker )EMBED\"")
endif()
file(WRITE "${OUTPUT}.new" "R\"EMBED(${text})EMBED\"\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
