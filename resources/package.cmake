# The Debian package: cpack -G DEB in the build folder writes
# korvane_VERSION_ARCH.deb, installed under /usr. The libraries' packages are
# found by dpkg-shlibdeps from what the programs and libraries link; the
# translations of Qt and the fonts are recommended.
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "The KORVANE developers")
set(CPACK_PACKAGE_CONTACT "The KORVANE developers <korvane@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "signal workbench with a curve tool and a data base converter")
set(CPACK_PACKAGE_DESCRIPTION "KORVANE shows the columns of a data base as schedules, phase portraits,\n\
pseudo-phase portraits and five stacked schedules, smoothed by least\n\
squares or a cubic spline, drawn at once or as an animation, and keeps\n\
them in projects. Curve_studio makes a column of numbers from a formula,\n\
a picture or a drawing; KORVANE_converter turns spreadsheets into data\n\
bases and back; korvane_batch does the same work from a shell.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libKVN.so and libkorvane_sheets.so are the package's own, in lib/korvane.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${KORVANE_BIN})
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core")
include(CPack)
