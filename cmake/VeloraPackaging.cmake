# Installation and packages.
#   Linux:   cmake --install (program, desktop entry, hicolor icons, manual page, copyright) and a .deb
#            and an .rpm from the same install rules through CPack (cpack -G DEB, cpack -G RPM in the
#            build folder; the .rpm needs rpmbuild, Debian's package rpm).
#   Windows: targets windows_portable (a zip with the static program) and windows_installer (a
#            per-user NSIS installer built with makensis on the build host).
set(VELORA_PACKAGE_NAME velora-media-control)
set(VELORA_PUBLISHER "Velora Labs")
set(VELORA_CONTACT "Velora Labs <support@velora.example>")
set(VELORA_HOMEPAGE "https://velora.example/media-control")
set(_pkg "${PROJECT_SOURCE_DIR}/packaging")

if(UNIX AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING AND TARGET velora-media-control)
  include(GNUInstallDirs)
  set(_doc "${CMAKE_INSTALL_DATADIR}/doc/${VELORA_PACKAGE_NAME}")
  set(_gen "${PROJECT_BINARY_DIR}/packaging")

  install(FILES "${_pkg}/linux/velora-media-control.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  # Software centres list an installed application by its AppStream entry.
  configure_file("${_pkg}/linux/velora-media-control.metainfo.xml" "${_gen}/example.velora.MediaControl.metainfo.xml"
                 @ONLY)
  install(FILES "${_gen}/example.velora.MediaControl.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  if(TARGET app_icon_png)
    # Drawn at build time by tools/make_app_icon from the same artwork as the Windows icon.
    install(DIRECTORY "${VELORA_HICOLOR_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
  endif()

  # Debian wants compressed manual pages and changelogs, compressed without a time stamp (-n) so
  # that the package is reproducible.
  find_program(VELORA_GZIP gzip REQUIRED)
  configure_file("${_pkg}/linux/velora-media-control.1" "${_gen}/velora-media-control.1" @ONLY)
  configure_file("${_pkg}/linux/changelog.in" "${_gen}/changelog" @ONLY)
  add_custom_command(OUTPUT "${_gen}/velora-media-control.1.gz" "${_gen}/changelog.gz"
    COMMAND "${VELORA_GZIP}" -9nkf "${_gen}/velora-media-control.1" "${_gen}/changelog"
    DEPENDS "${_gen}/velora-media-control.1" "${_gen}/changelog"
    COMMENT "Compressing the manual page and the changelog" VERBATIM)
  add_custom_target(linux_package_docs ALL DEPENDS "${_gen}/velora-media-control.1.gz" "${_gen}/changelog.gz")
  install(FILES "${_gen}/velora-media-control.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES "${_pkg}/linux/copyright" "${_gen}/changelog.gz" DESTINATION "${_doc}")

  set(CPACK_GENERATOR DEB)
  find_program(VELORA_RPMBUILD rpmbuild)
  if(VELORA_RPMBUILD)
    list(APPEND CPACK_GENERATOR RPM)
  endif()
  set(CPACK_PACKAGE_NAME "${VELORA_PACKAGE_NAME}")
  set(CPACK_PACKAGE_VENDOR "${VELORA_PUBLISHER}")
  set(CPACK_PACKAGE_CONTACT "${VELORA_CONTACT}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dock that shows and controls the applications playing sound")
  # string(CONCAT): a list joined by hand would lose the text's own semicolons.
  string(CONCAT CPACK_PACKAGE_DESCRIPTION
      "Velora Media Control keeps a small, always-on-top dock on every display with\n"
      "one tile per application that plays media or makes sustained sound, coloured\n"
      "by its state. A click plays or pauses it; a right click opens a card with its\n"
      "own volume slider, a mute button and a button that brings its window to the\n"
      "front. It reads MPRIS players and PulseAudio streams, and has a tray icon,\n"
      "settings, and Chinese and English texts.")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELORA_HOMEPAGE}")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELORA_CONTACT}")
  # The library dependencies come from the linked libraries themselves (dpkg-shlibdeps), but for
  # librsvg, which the program opens only when it first reads an SVG icon.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "librsvg2-2 (>= 2.52)")
  # Chinese texts need a CJK font; GNOME shows the tray icon only through an AppIndicator extension.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-shell-extension-appindicator")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

  # Fedora and openSUSE. The library dependencies come from the program's ELF needs (rpm's own
  # dependency generator); the package owns only its own folders, not the ones the system's
  # filesystem and icon theme packages own.
  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  set(CPACK_RPM_PACKAGE_RELEASE 1)
  set(CPACK_RPM_PACKAGE_LICENSE "LicenseRef-Velora-freeware")
  set(CPACK_RPM_PACKAGE_GROUP "Applications/Multimedia")
  set(CPACK_RPM_PACKAGE_URL "${VELORA_HOMEPAGE}")
  set(CPACK_RPM_PACKAGE_AUTOREQPROV ON)
  # Opened at run time, so the dependency generator cannot see it (librsvg2 on Fedora and openSUSE).
  set(CPACK_RPM_PACKAGE_REQUIRES "librsvg2")
  set(CPACK_PACKAGE_RELOCATABLE OFF)
  set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
  set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  # The files are the .deb's: no /usr/lib/.build-id links beside them.
  set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none")
  set(CPACK_RPM_COMPRESSION_TYPE xz)
  set(_rpm_system_dirs
      /usr/share/applications /usr/share/metainfo /usr/share/man /usr/share/man/man1 /usr/share/doc
      /usr/share/icons /usr/share/icons/hicolor)
  foreach(_size 16 22 24 32 48 64 128 256)
    list(APPEND _rpm_system_dirs "/usr/share/icons/hicolor/${_size}x${_size}"
                                 "/usr/share/icons/hicolor/${_size}x${_size}/apps")
  endforeach()
  set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION ${_rpm_system_dirs})
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
  include(CPack)
endif()

if(WIN32 AND TARGET VeloraMediaControl)
  set(_out "${PROJECT_BINARY_DIR}/packages")
  set(_portable "VeloraMediaControl-${PROJECT_VERSION}-windows-x64-portable")
  # The portable build: the one static program and the licence note in a folder of its own.
  add_custom_target(windows_portable
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_out}/${_portable}" "${_out}/${_portable}.zip"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_out}/${_portable}"
    COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:VeloraMediaControl>" "${_out}/${_portable}/"
    COMMAND "${CMAKE_COMMAND}" -E copy "${_pkg}/windows/LICENSE.txt" "${_out}/${_portable}/"
    COMMAND "${CMAKE_COMMAND}" -E chdir "${_out}" "${CMAKE_COMMAND}" -E tar cf "${_portable}.zip" --format=zip
            "${_portable}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_out}/${_portable}"
    DEPENDS VeloraMediaControl
    COMMENT "Packing ${_portable}.zip" VERBATIM)

  find_program(VELORA_MAKENSIS makensis)
  if(VELORA_MAKENSIS)
    add_custom_target(windows_installer
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${_out}"
      COMMAND "${VELORA_MAKENSIS}" -V2 -NOCD
              "-DVERSION=${PROJECT_VERSION}"
              "-DPROGRAM=$<TARGET_FILE:VeloraMediaControl>"
              "-DICON=${PROJECT_SOURCE_DIR}/src/platform/win32/velora_media_control.ico"
              "-DLICENSE=${_pkg}/windows/LICENSE.txt"
              "-DOUTFILE=${_out}/VeloraMediaControl-${PROJECT_VERSION}-windows-x64.exe"
              "${_pkg}/windows/installer.nsi"
      DEPENDS VeloraMediaControl "${_pkg}/windows/installer.nsi"
      COMMENT "Building the per-user installer with NSIS" VERBATIM)
  endif()
endif()
