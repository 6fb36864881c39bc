# Installation: the program, its desktop entry and icon (drawn at build time by the
# program's own lattice view), its man page and ferokin-scan's, and a Debian package
# through CPack.
add_executable(make_icon packaging/make_icon.cpp)
target_compile_options(make_icon PRIVATE ${FEROKIN_WARNINGS})
target_link_libraries(make_icon PRIVATE ferokin_core ferokin_platform_memory)
set(FEROKIN_ICON ${CMAKE_BINARY_DIR}/ferokin.png)
add_custom_command(OUTPUT ${FEROKIN_ICON} COMMAND make_icon ${FEROKIN_ICON} DEPENDS make_icon
                   COMMENT "Drawing the icon")
add_custom_target(ferokin_icon ALL DEPENDS ${FEROKIN_ICON})

install(FILES packaging/ferokin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${FEROKIN_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES packaging/ferokin.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/ferokin-scan.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES examples/ferokin.inp DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES examples/scan/plan.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/scan)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ferokin)
set(CPACK_PACKAGE_CONTACT "ferokin developers <dev@ferokin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Teaching program: the 2D Ising model simulated and shown live")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
