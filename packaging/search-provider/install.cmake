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

# The service names the program by its absolute path under the prefix the install is made
# for, which `cmake --install --prefix` may change after configuring: so it is written at
# install time.
set(wb_service_staging ${CMAKE_CURRENT_BINARY_DIR}/dbus-service)
install(CODE "
  set(wb_service \"${wb_service_staging}/${WB_SEARCH_BUS_NAME}.service\")
  file(WRITE \"\${wb_service}\" \"[D-BUS Service]
Name=${WB_SEARCH_BUS_NAME}
Exec=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/woerterbuch-search-provider
\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dbus-1/services\"
       TYPE FILE FILES \"\${wb_service}\")
")
