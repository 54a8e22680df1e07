# Installs the desktop entry written for the prefix the program is being installed to, so that
# the menu starts the installed program with the installed sample catalogs as its working
# directory. Runs at install time, where cmake --install and CPack have set
# CMAKE_INSTALL_PREFIX to the real prefix (DESTDIR, if any, is added by file(INSTALL)).
# Inputs: OSTREVIA_DESKTOP_TEMPLATE, OSTREVIA_WORK_DIR, OSTREVIA_BINDIR, OSTREVIA_CATALOGDIR,
# OSTREVIA_APPLICATIONSDIR (the last three relative to the prefix, or absolute).
foreach(var BINDIR CATALOGDIR APPLICATIONSDIR)
  if(IS_ABSOLUTE "${OSTREVIA_${var}}")
    set(OSTREVIA_DESKTOP_${var} "${OSTREVIA_${var}}")
  else()
    set(OSTREVIA_DESKTOP_${var} "${CMAKE_INSTALL_PREFIX}/${OSTREVIA_${var}}")
  endif()
endforeach()
file(READ "${OSTREVIA_DESKTOP_TEMPLATE}" entry)
string(CONFIGURE "${entry}" entry @ONLY)
# One folder per destination, so that installs into different places may run side by side.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(generated "${OSTREVIA_WORK_DIR}/desktop-${destination}/ostrevia-quendar.desktop")
file(WRITE "${generated}" "${entry}")
file(INSTALL DESTINATION "${OSTREVIA_DESKTOP_APPLICATIONSDIR}" TYPE FILE FILES "${generated}")
