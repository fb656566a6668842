# `cpack -G DEB` in the build folder makes a Debian package of both programs.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VENDOR "The Tarvo and Velmo developers")
set(CPACK_PACKAGE_CONTACT "Tarvo developers <tarvo@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "unpacks downloaded RAR and ZIP sets without supervision")
set(CPACK_PACKAGE_DESCRIPTION
  "Tarvo finds the first volumes of RAR and ZIP sets, queues and extracts them and\n"
  "cleans up afterwards. Velmo watches folders, verifies SFV lists by CRC-32 and\n"
  "hands every complete set to Tarvo. Both run with windows or headless, the\n"
  "latter also as systemd user services.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(TARVO_DEBIAN_VERSION ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

# The libraries the programs link; dpkg-shlibdeps adds their versions where
# it is installed. Qt loads its platform and SVG plugins at run time, so no
# linker sees those packages.
set(tarvo_linked_packages libc6 libstdc++6 libgcc-s1 libunrar5 libzip4 libisal2
  libqt6core6 libqt6network6)
if(WITH_GUI)
  list(APPEND tarvo_linked_packages libqt6gui6 libqt6widgets6 libqt6dbus6)
  set(tarvo_plugin_packages qt6-qpa-plugins libqt6svg6)
endif()
find_program(TARVO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARVO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(tarvo_depends ${tarvo_plugin_packages})
else()
  set(tarvo_depends ${tarvo_linked_packages} ${tarvo_plugin_packages})
endif()
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${tarvo_depends})

set(tarvo_debian_docs ${CMAKE_BINARY_DIR}/debian-docs)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in
  ${tarvo_debian_docs}/changelog.Debian @ONLY)
find_program(TARVO_GZIP gzip REQUIRED)
execute_process(COMMAND ${TARVO_GZIP} -9nc ${tarvo_debian_docs}/changelog.Debian
  OUTPUT_FILE ${tarvo_debian_docs}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${tarvo_debian_docs}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvo)

include(CPack)
