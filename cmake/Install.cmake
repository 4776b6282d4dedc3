# The install layout (cmake --install) and the Debian package (cpack -G DEB):
#   bin/tarvex, bin/tarvex-engine
#   share/tarvex/{tvx.err, userguide/, examples/*.tvx}   found from bin/ as ../share/tarvex
#   share/applications, share/icons, share/mime, share/metainfo, share/man/man1
#   share/doc/tarvex/{copyright, changelog.Debian.gz}
include(GNUInstallDirs)

set(TARVEX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tarvex)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS tarvex-engine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/tvx.err DESTINATION ${TARVEX_DATA_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/userguide DESTINATION ${TARVEX_DATA_DIR})
file(GLOB example_documents CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.tvx)
install(FILES ${example_documents} DESTINATION ${TARVEX_DATA_DIR}/examples)

# Manual pages and the package's change log are installed compressed, as Debian wants.
set(compressed_manuals tarvex-engine.1)
if(TARGET tarvex)
    list(APPEND compressed_manuals tarvex.1)
endif()
set(compressed_files)
foreach(name IN LISTS compressed_manuals ITEMS changelog.Debian)
    add_custom_command(OUTPUT ${packaging_out}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}
        COMMAND gzip -9 -n -c ${packaging}/${name} > ${packaging_out}/${name}.gz
        DEPENDS ${packaging}/${name} VERBATIM)
    list(APPEND compressed_files ${packaging_out}/${name}.gz)
endforeach()
add_custom_target(tarvex-packaging ALL DEPENDS ${compressed_files})
foreach(name IN LISTS compressed_manuals)
    install(FILES ${packaging_out}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${packaging}/copyright ${packaging_out}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvex)
# The package is not uploaded to Debian: its change log closes no bug reports.
install(FILES ${packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tarvex)

if(TARGET tarvex)
    install(TARGETS tarvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # The picture tool is for the guide's authors and the install check, not the package.
    install(TARGETS tarvex-screenshot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT tools EXCLUDE_FROM_ALL)
    install(FILES ${packaging}/tarvex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${packaging}/tarvex.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${packaging}/tarvex-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
            RENAME tarvex.xml)
    install(FILES ${packaging}/tarvex.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# The Debian package: ./package.sh, or after a build: cpack --config build/CPackConfig.cmake
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvex)
set(CPACK_PACKAGE_VENDOR "The Tarvex developers")
set(CPACK_PACKAGE_CONTACT "Tarvex developers <tarvex-dev@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "power system analysis teaching toolbox")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_NAME tarvex)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The extended description; the summary above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tarvex is a desktop program for teaching electric power system analysis.
A student draws a small network as a one-line diagram, attaches meters and
faults, and runs the classic analyses on it: fast decoupled power flow,
observability, weighted least squares and least absolute value state
estimation with bad data analysis, meter placement, short circuit,
transient stability and optimal power flow.

The analysis engines also run on the command line (tarvex-engine).")
include(CPack)
