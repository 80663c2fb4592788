# cmake -DOUTPUT=file -DSOURCES=a|b|c -P assemble.cmake
# Concatenates the sources into OUTPUT, each ending with a line break, so that
# the tables of all of them form one TOML document.
string(REPLACE "|" ";" sources "${SOURCES}")
get_filename_component(dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
set(text "")
foreach(source IN LISTS sources)
  file(READ "${source}" part)
  string(APPEND text "${part}")
  if(NOT part MATCHES "\n$")
    string(APPEND text "\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}.new" "${text}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
