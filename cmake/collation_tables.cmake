# The name order's tables, generated from the Unicode collation data that
# perl's Unicode::Collate carries (Debian's perl-modules-5.36): the same
# order for every build. Sets TREEWEFT_COLLATION_TABLES to the generated
# source, which includes src/database/collation_tables.h.
set(TREEWEFT_COLLATE_DATA /usr/share/perl/5.36/Unicode/Collate
    CACHE PATH "Unicode::Collate's folder of allkeys.txt and Locale/")
set(TREEWEFT_COLLATE_FILES allkeys.txt Locale/es.pl Locale/sv_refo.pl Locale/da.pl Locale/nb.pl
                           Locale/fi.pl Locale/pl.pl Locale/cs.pl)
set(TREEWEFT_COLLATE_INPUTS "")
foreach(f ${TREEWEFT_COLLATE_FILES})
  if(NOT EXISTS ${TREEWEFT_COLLATE_DATA}/${f})
    message(FATAL_ERROR "The collation data ${TREEWEFT_COLLATE_DATA}/${f} is missing: install "
                        "Debian's perl-modules-5.36 (scripts/install-deps.sh does), or name the "
                        "folder of Unicode::Collate with -DTREEWEFT_COLLATE_DATA=...")
  endif()
  list(APPEND TREEWEFT_COLLATE_INPUTS ${TREEWEFT_COLLATE_DATA}/${f})
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TREEWEFT_COLLATION_TABLES ${CMAKE_CURRENT_BINARY_DIR}/generated/collation_tables.cc)
get_filename_component(treeweft_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
add_custom_command(
  OUTPUT ${TREEWEFT_COLLATION_TABLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND Python3::Interpreter ${treeweft_root}/tools/gen_collation.py ${TREEWEFT_COLLATE_DATA}
          ${TREEWEFT_COLLATION_TABLES}
  DEPENDS ${treeweft_root}/tools/gen_collation.py ${TREEWEFT_COLLATE_INPUTS}
  COMMENT "Generating the collation tables"
  VERBATIM)
