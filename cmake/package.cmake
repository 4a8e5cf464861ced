# The Debian package: `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (tools/package-deb.sh does both) makes
# cblxml_<version>_<architecture>.deb of everything `cmake --install`
# puts in place: the library with its soname link and link-time link, the
# headers, the interface copybooks, the CMake and pkg-config files and the
# tools.  The shared library's soname (libcblxml.so.0) goes into the
# package's shlibs file, and dpkg runs ldconfig after installing it.
set(CPACK_PACKAGE_NAME cblxml)
set(CPACK_PACKAGE_VENDOR "cblxml")
set(CPACK_PACKAGE_CONTACT "cblxml maintainers <cblxml@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "XML runtime for COBOL programs: XML files and XML PARSE")
set(CPACK_PACKAGE_DESCRIPTION
  "The XML runtime a COBOL runtime loads for compiled programs: XML files read,
written and rewritten record by record through CBL_XMLIO_INTERFACE, and the
events of the XML PARSE statement through CBL_XMLPARSE_INTERFACE.  With the
C headers, the COBOL copybooks, the CMake and pkg-config files, and the tools
cblxml-describe, xmlparse-events and cblxml-cobc.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Installed as `cmake --install` would, with the prefix the build was
# configured for, into the package's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the library and the tools load, as Debian 12 names the packages:
# Xerces-C 3.2, libcurl 4 (OpenSSL), the C and C++ runtimes.  cblxml-cobc
# runs GnuCOBOL's cobc.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libxerces-c3.2, libcurl4, libc6, libstdc++6, libgcc-s1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnucobol3 | gnucobol4, pkg-config")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# Without the debugging information: the package is what users run.
set(CPACK_STRIP_FILES ON)
include(CPack)
