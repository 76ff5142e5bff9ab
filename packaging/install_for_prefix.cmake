# Run by `cmake --install`: installs a file that names programs by their absolute path under the
# prefix installed to, which `--prefix` may choose long after configuring. The file is written
# straight into the install folder, as every installed file lands there, and never into the
# build folder: an install as root would leave it there owned by root, and a later build or
# cpack as the user could not write it again.
# In: WB_TEMPLATE, a file whose @WB_INSTALLED_BINDIR@ becomes the installed program folder;
#     WB_DESTINATION, the installed file's path below the prefix; WB_BINDIR, the program
#     folder below the prefix.
file(READ "${WB_TEMPLATE}" wb_content)
string(REPLACE "@WB_INSTALLED_BINDIR@" "${CMAKE_INSTALL_PREFIX}/${WB_BINDIR}" wb_content
               "${wb_content}")
set(wb_installed "${CMAKE_INSTALL_PREFIX}/${WB_DESTINATION}")
set(wb_written "$ENV{DESTDIR}${wb_installed}")
message(STATUS "Installing: ${wb_written}")
file(WRITE "${wb_written}" "${wb_content}")
file(CHMOD "${wb_written}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${wb_installed}")
