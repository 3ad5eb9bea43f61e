# The toolkit layer and the resource, driven headless through real Qt input and the
# toolkit's own functions.
morvex_add_test(toolkit_test
  SOURCES toolkit_test_env.cpp resource_test.cpp controls_test.cpp tables_test.cpp
          toolkit_keyboard_test.cpp plots_test.cpp panel_builder_test.cpp toolkit_identity_test.cpp
  LIBS morvex_toolkit Qt6::Test morvex_version)
morvex_add_test(toolkit_helpers_test
  SOURCES numeric_helpers_test.cpp
  LIBS morvex_toolkit)
morvex_add_test(ui_ids_test
  SOURCES morvex_ids_test.cpp
  LIBS morvex_toolkit)  # the resource reader
target_compile_definitions(ui_ids_test PRIVATE MORVEX_UI_DIR="${PROJECT_SOURCE_DIR}/ui")
