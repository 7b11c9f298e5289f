# `cpack` in the build directory makes a Debian package of what
# `cmake --install` puts in place (tools/package builds and makes it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnelis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quarnelis developers")
set(CPACK_PACKAGE_CONTACT "Quarnelis developers <maintainers@users.noreply.c-seed-0b583735.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS-style design aid for linear regulator stages")
# One paragraph, in lines short enough for a package's description.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quarnelis designs the regulator stage of a linear DC power supply, a fixed"
  "positive (78xx), fixed negative (79xx) or adjustable (LM317) regulator, in"
  "the full-screen style of a DOS program of the late 1980s, in a terminal or"
  "an SDL window. It chooses the regulator, the diodes and any pass transistor"
  "and shows the schematic with its parts list. From the shell it also designs"
  "the transformer, bridge and reservoir that feed the stage from the mains,"
  "checks the whole supply and can simulate it in ngspice.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# --simulate runs ngspice; everything else works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ngspice)
# Installed programs and modules without their debugging information, as
# Debian ships them, in directories anyone may read whatever the umask.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The shared libraries the program and its display modules load, by their
# Debian packages: what the package depends on where dpkg-shlibdeps (dpkg-dev)
# is not there to work it out, with its versions, from the binaries
# themselves. tools/test-package holds this list against dpkg-shlibdeps'.
# The plots' font is no library, and ISA-L is loaded by name when the first
# picture is compressed (src/base/isal_library.cpp), so no binary names it:
# they are named in either case, ISA-L from the version its functions came in.
set(named_depends fonts-dejavu-core "libisal2 (>= 2.16.0)")
# Packed relocations need the loader of glibc 2.36, which no symbol's version says.
if(QN_LINKER_PACKS_RELOCATIONS)
  list(APPEND named_depends "libc6 (>= 2.36)")
endif()
set(listed_depends libc6 libgcc-s1 libstdc++6 libpng16-16 libcairo2 libfreetype6 ${named_depends})
if(QN_TERMINAL)
  list(APPEND listed_depends libpng16-16 libchafa0 libglib2.0-0 libtinfo6)
endif()
if(QN_WINDOW)
  list(APPEND listed_depends libpng16-16 libsdl2-2.0-0)
endif()
list(REMOVE_DUPLICATES listed_depends)
list(JOIN listed_depends ", " CPACK_QUARNELIS_LISTED_DEPENDS)
find_program(QN_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(QN_FILE_PROGRAM file)  # with which CPack tells the binaries among the files
if(QN_DPKG_SHLIBDEPS AND QN_FILE_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  list(JOIN named_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)  # dpkg-shlibdeps' findings are added to it
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_QUARNELIS_LISTED_DEPENDS}")
endif()

include(CPack)
