# The Debian package of TARVIK: cpack -G DEB (scripts/package runs it) makes
# tarvik_<version>_<arch>.deb from the install rules of cmake/Install.cmake,
# with the libraries it needs found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The TARVIK developers")
set(CPACK_PACKAGE_CONTACT "The TARVIK developers <tarvik@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "satellite tracking station program for radio amateurs")
set(CPACK_PACKAGE_DESCRIPTION
  "TARVIK follows amateur radio satellites in real time on world maps in five
projections and in text tracking windows, prints their pass schedules, speaks
acquisition and loss announcements, and keeps its satellite database up to
date from AMSAT bulletin and two-line element files or from the Internet.
It drives rotators and radios through Hamlib, keeps a QSO logbook with ADIF
export and import, looks up calls and countries, and offers antenna and
propagation studies.

tarvik-cli works on the same files for scripts: pass lists as text, JSON,
CSV or iCalendar, schedules, satellite states and element imports.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Arial's metric twin for the program's texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
