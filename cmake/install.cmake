# Installation and the Debian package: the programs, manual pages, desktop
# entry and icon, bash completion and the built-in templates as files.
include(GNUInstallDirs)

install(TARGETS treeweft)

# Debian keeps manual pages and changelogs compressed.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(TREEWEFT_DIST_DIR ${PROJECT_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${TREEWEFT_DIST_DIR})
set(TREEWEFT_COMPRESSED)
foreach(source docs/treeweft.1 docs/treeweftw.1 dist/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${TREEWEFT_DIST_DIR}/${name}.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/${source} > ${TREEWEFT_DIST_DIR}/${name}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND TREEWEFT_COMPRESSED ${TREEWEFT_DIST_DIR}/${name}.gz)
endforeach()

# The built-in templates, printed by the program itself without the banner,
# as a start for templates of one's own.
set(TREEWEFT_TEMPLATES)
# The modern site's set (-m) beside the classic one.
foreach(kind individual index surname modern-individual modern-index modern-surname)
  if(kind MATCHES "individual$")
    set(letter t)
  elseif(kind MATCHES "index$")
    set(letter T)
  else()
    set(letter S)
  endif()
  if(kind MATCHES "^modern-")
    set(site_option -m)
  else()
    set(site_option "")
  endif()
  add_custom_command(
    OUTPUT ${TREEWEFT_DIST_DIR}/${kind}.tpl
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:treeweft> -DLETTER=${letter}
            "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
            -DSITE_OPTION=${site_option} -DOUTPUT=${TREEWEFT_DIST_DIR}/${kind}.tpl
            -P ${PROJECT_SOURCE_DIR}/cmake/print_template.cmake
    DEPENDS treeweft ${PROJECT_SOURCE_DIR}/cmake/print_template.cmake
    VERBATIM)
  list(APPEND TREEWEFT_TEMPLATES ${TREEWEFT_DIST_DIR}/${kind}.tpl)
endforeach()
add_custom_target(treeweft_dist ALL DEPENDS ${TREEWEFT_COMPRESSED} ${TREEWEFT_TEMPLATES})

install(FILES ${TREEWEFT_DIST_DIR}/treeweft.1.gz ${TREEWEFT_DIST_DIR}/treeweftw.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TREEWEFT_TEMPLATES} DESTINATION ${CMAKE_INSTALL_DATADIR}/treeweft/templates)
install(FILES dist/treeweftw.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# bash-completion loads a command's completion from a file of its name.
install(FILES dist/treeweft.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME treeweft)
install(FILES dist/treeweft.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME treeweftw)
install(FILES dist/copyright ${TREEWEFT_DIST_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME treeweft)
set(CPACK_PACKAGE_VERSION 2.3a)
set(CPACK_PACKAGE_CONTACT "treeweft authors <treeweft@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn GEDCOM genealogy files into a static HTML site")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "treeweft reads GEDCOM genealogy files and writes a static, cross-linked
site: a page for every person, a hierarchical index of persons, a surname
page, ancestor charts and a GENDEX file for genealogy indexers, all from a
small template language. treeweftw is the same program in a window.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
