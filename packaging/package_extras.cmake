# Run by CPack after the installation into its staging tree and before the package is made: adds the
# links in /usr/bin and the profile snippet, which lie outside the installation prefix.
file(GLOB staging_roots LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}")
foreach(root IN LISTS staging_roots)
  file(MAKE_DIRECTORY "${root}/usr/bin" "${root}/etc/profile.d")
  foreach(program IN LISTS CPACK_QUELT_PROGRAMS)
    file(CREATE_LINK "${CPACK_PACKAGING_INSTALL_PREFIX}/bin/${program}" "${root}/usr/bin/${program}" SYMBOLIC)
  endforeach()
  file(COPY "${CPACK_QUELT_PROFILE}" DESTINATION "${root}/etc/profile.d")
endforeach()
