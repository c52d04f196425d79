# Installation layout and the Debian package. An installation directory holds what KOVRINDIR must name:
#     bin/queltpostpro, bin/queltreport     the programs
#     lib/locale/                           the translation directory the program requires
#     share/man/man1/                       the manual pages, built from docs/man and the README
#     share/doc/queltpostpro/               the README and the example
# The default prefix is /opt/quelt, so that KOVRINDIR=/opt/quelt is the whole set-up (under /usr the
# program would search the system's own lib/locale).
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/quelt CACHE PATH "Installation directory (what KOVRINDIR names)" FORCE)
endif()

set(QUELT_VERSION 8.0.1)

find_program(QUELT_GO_MD2MAN go-md2man REQUIRED)
set(QUELT_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(QUELT_MAN_PAGES)
foreach(page queltpostpro queltreport)
  set(out ${QUELT_MAN_DIR}/${page}.1)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUELT_MAN_DIR}
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/make_man_page.sh ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.md.in
            ${PROJECT_SOURCE_DIR}/README.md ${QUELT_VERSION} ${out} ${QUELT_GO_MD2MAN}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.md.in ${PROJECT_SOURCE_DIR}/README.md
            ${PROJECT_SOURCE_DIR}/packaging/make_man_page.sh ${PROJECT_SOURCE_DIR}/packaging/readme_section.awk
    VERBATIM)
  list(APPEND QUELT_MAN_PAGES ${out})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${QUELT_MAN_PAGES})

install(TARGETS queltpostpro RUNTIME DESTINATION bin)
if(TARGET queltreport)
  install(TARGETS queltreport RUNTIME DESTINATION bin)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/locale/README DESTINATION lib/locale)
install(FILES ${QUELT_MAN_PAGES} DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/queltpostpro)
install(FILES ${PROJECT_SOURCE_DIR}/examples/README.md DESTINATION share/doc/queltpostpro/examples)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/stack DESTINATION share/doc/queltpostpro/examples)

# The Debian package: the same installation under /opt/quelt, links to the programs in /usr/bin and a
# profile snippet that sets KOVRINDIR. The links and the snippet lie outside the prefix, so they are
# added to the package's staging tree only (packaging/package_extras.cmake); `cmake --install` into
# any prefix never writes outside it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME queltpostpro)
set(CPACK_PACKAGE_VERSION ${QUELT_VERSION})
set(CPACK_PACKAGE_CONTACT "queltpostpro maintainers <queltpostpro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "report generator of a unit-test tool chain for Ada programs")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/quelt)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/package_extras.cmake)
set(QUELT_PACKAGE_PROGRAMS queltpostpro)
if(TARGET queltreport)
  list(APPEND QUELT_PACKAGE_PROGRAMS queltreport)
endif()
set(CPACK_QUELT_PROGRAMS ${QUELT_PACKAGE_PROGRAMS})
set(CPACK_QUELT_PROFILE ${PROJECT_SOURCE_DIR}/packaging/profile.d/quelt.sh)
include(CPack)
