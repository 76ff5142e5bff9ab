# The desktop's own search: GNOME Shell's search provider, KRunner's D-Bus runner and the
# D-Bus service that starts woerterbuch-search-provider for both.

configure_file(search-provider/search-provider.ini.in
               ${CMAKE_CURRENT_BINARY_DIR}/${wb_app_id}.search-provider.ini @ONLY)
configure_file(search-provider/krunner.desktop.in
               ${CMAKE_CURRENT_BINARY_DIR}/krunner/${wb_app_id}.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${wb_app_id}.search-provider.ini
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/search-providers)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/krunner/${wb_app_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/krunner/dbusplugins)

# The service names the program by its absolute path under the prefix installed to. The bus
# name is filled in now; the program folder at install time.
set(WB_INSTALLED_BINDIR "@WB_INSTALLED_BINDIR@")
configure_file(search-provider/dbus.service.in
               ${CMAKE_CURRENT_BINARY_DIR}/dbus-service/${WB_SEARCH_BUS_NAME}.service.in @ONLY)
wb_install_for_prefix(${CMAKE_CURRENT_BINARY_DIR}/dbus-service/${WB_SEARCH_BUS_NAME}.service.in
                      ${CMAKE_INSTALL_DATADIR}/dbus-1/services/${WB_SEARCH_BUS_NAME}.service)
