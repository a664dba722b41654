# What `cmake --install` puts where (GNUInstallDirs folders, so --prefix and DESTDIR work): the desktop
# entry, the AppStream metainfo, the icons, the manual pages, the xscreensaver hack and its
# settings, bash completion and the licence. The programs themselves are installed by app/.
# Files that carry the version or the id are generated here from their sources in dist/.

set(DRELVANOMIRA_URL "https://drelvanomira.lt" CACHE STRING
    "The show's home page; the metainfo's screenshots are its docs/ stills")
option(DRELVANOMIRA_INSTALL_LICENSE "Install the licence text into the documentation folder" ON)

set(dist ${PROJECT_SOURCE_DIR}/dist)
set(gen ${PROJECT_BINARY_DIR}/dist)

configure_file(${dist}/desktop.in ${gen}/${DRELVANOMIRA_ID}.desktop @ONLY)
configure_file(${dist}/metainfo.xml.in ${gen}/${DRELVANOMIRA_ID}.metainfo.xml @ONLY)
install(FILES ${gen}/${DRELVANOMIRA_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${gen}/${DRELVANOMIRA_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${dist}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${dist}/completion/drelvanomira ${dist}/completion/drelvanomira-capture
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
if(DRELVANOMIRA_INSTALL_LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The xscreensaver hack is the desktop show itself, linked where xscreensaver looks for hacks.
if(DRELVANOMIRA_DESKTOP)
  file(RELATIVE_PATH hack_target /prefix/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver
       /prefix/${DRELVANOMIRA_PROGRAM_DIR}/drelvanomira)
  file(MAKE_DIRECTORY ${gen}/xscreensaver)
  file(CREATE_LINK ${hack_target} ${gen}/xscreensaver/drelvanomira SYMBOLIC)
  install(FILES ${gen}/xscreensaver/drelvanomira
          DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
  install(FILES ${dist}/xscreensaver/drelvanomira.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
endif()

# Manual pages, from scdoc sources, built with the programs when scdoc is found. They name the
# installed files by their full paths, and `cmake --install --prefix` may choose another prefix
# than the configured one: the paths are written as @INSTALL_PREFIX@ and filled in twice, with the
# configured prefix for the pages the build makes, and with the prefix actually installed under
# for the pages the install writes.
find_program(SCDOC scdoc)
if(SCDOC)
  set(man_pages "")
  foreach(dir LIBEXECDIR DATADIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
      set(${dir} "${CMAKE_INSTALL_${dir}}")
    else()
      set(${dir} "@INSTALL_PREFIX@/${CMAKE_INSTALL_${dir}}")
    endif()
  endforeach()
  foreach(page drelvanomira.6 drelvanomira-capture.1)
    configure_file(${dist}/man/${page}.scd ${gen}/man/${page}.scd @ONLY)
    add_custom_command(
      OUTPUT ${gen}/man/${page}
      COMMAND ${CMAKE_COMMAND} -DSCDOC=${SCDOC} -DIN=${gen}/man/${page}.scd
              -DOUT=${gen}/man/${page} -DEPOCH=${DRELVANOMIRA_RELEASE_EPOCH}
              -DPREFIX=${CMAKE_INSTALL_PREFIX} -P ${PROJECT_SOURCE_DIR}/cmake/scdoc.cmake
      DEPENDS ${gen}/man/${page}.scd ${PROJECT_SOURCE_DIR}/cmake/scdoc.cmake
      COMMENT "Manual page ${page}")
    list(APPEND man_pages ${gen}/man/${page})
    string(REGEX MATCH "[0-9]$" section ${page})
    # Written again at install time, for the prefix being installed under, into a folder of its
    # own for each prefix and DESTDIR: two installs at once (into two staging folders, say) never
    # write the same file.
    if(IS_ABSOLUTE "${CMAKE_INSTALL_MANDIR}")
      set(man_dir "${CMAKE_INSTALL_MANDIR}/man${section}")
    else()
      set(man_dir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man${section}")
    endif()
    install(CODE "string(MD5 key \"\$ENV{DESTDIR}|\${CMAKE_INSTALL_PREFIX}\")
                  set(written \"${gen}/man/installed/\${key}/${page}\")
                  execute_process(COMMAND \"${CMAKE_COMMAND}\" -DSCDOC=${SCDOC}
                    -DIN=${gen}/man/${page}.scd \"-DOUT=\${written}\"
                    -DEPOCH=${DRELVANOMIRA_RELEASE_EPOCH} \"-DPREFIX=\${CMAKE_INSTALL_PREFIX}\"
                    -P ${PROJECT_SOURCE_DIR}/cmake/scdoc.cmake COMMAND_ERROR_IS_FATAL ANY)
                  file(INSTALL DESTINATION \"${man_dir}\" TYPE FILE FILES \"\${written}\")")
  endforeach()
  add_custom_target(manpages ALL DEPENDS ${man_pages})
else()
  # A notice, on the standard error: seen even where the configure's own output is hidden.
  message(NOTICE "scdoc not found: the manual pages will not be built or installed (apt-get install scdoc)")
endif()

# Everything built that `cmake --install` installs: `make run` builds this target, so that the
# README's install line works on a tree built that way.
add_custom_target(installed-files)
foreach(built drelvanomira drelvanomira-capture manpages)
  if(TARGET ${built})
    add_dependencies(installed-files ${built})
  endif()
endforeach()

# `make icons`: draws the icons again from the show's art into dist/icons (committed).
if(TARGET drelvanomira-icons)
  add_custom_target(icons
    COMMAND drelvanomira-icons ${dist}/icons ${DRELVANOMIRA_ID}
    COMMENT "Drawing the icons into dist/icons")
endif()

# The Debian package's changelog entry for this version (`make deb` puts it into debian/).
configure_file(${dist}/debian/changelog.in ${gen}/debian/changelog @ONLY)
