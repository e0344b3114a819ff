# The Debian package (scripts/package): the program keeps its files beside its executable, so it
# is installed whole in one folder with a link on the path; the desktop finds it by its entry.
set(ZUR_INSTALL_DIR opt/zurarovo)
get_target_property(zur_viewer_dir ZurArovoViewer BINARY_DIR)

install(TARGETS ZurArovoViewer zurpicturedecoder hashpassword RUNTIME DESTINATION ${ZUR_INSTALL_DIR})
install(DIRECTORY ${zur_viewer_dir}/sysDB ${zur_viewer_dir}/samples ${zur_viewer_dir}/firmware
        DESTINATION ${ZUR_INSTALL_DIR})
# The link resolves to the installed folder, where the program looks for its files.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package-links)
file(CREATE_LINK /${ZUR_INSTALL_DIR}/ZurArovoViewer ${CMAKE_BINARY_DIR}/package-links/zurarovo SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/package-links/zurarovo DESTINATION usr/bin)
install(FILES ${PROJECT_SOURCE_DIR}/main/package/zurarovo.desktop DESTINATION usr/share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/main/package/zurarovo.svg DESTINATION usr/share/icons/hicolor/scalable/apps)

# Installing builds only what it installs, not every test program of the build folder.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zurarovo)
set(CPACK_PACKAGE_VENDOR Brakvel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Operator station for SCADA installations of climate-control equipment")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brakvel <support@brakvel.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the executables link are found by dpkg-shlibdeps; these are loaded by name at
# run time: Qt's display plug-ins, Qt's own translations and the program's fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation2")
include(CPack)
