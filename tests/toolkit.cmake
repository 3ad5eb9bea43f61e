# shell/toolkit/: the toolkit layer and the resource, driven headless through real
# Qt input and the toolkit's own functions.
if(MORVEX_WITH_GUI)
  morvex_add_test(toolkit_gui_tests
    SOURCES toolkit_test_env.cpp resource_test.cpp controls_test.cpp tables_test.cpp table_model_cells_test.cpp
            plots_test.cpp panel_builder_test.cpp toolkit_identity_test.cpp numeric_helpers_test.cpp
    LIBS morvex_toolkit Qt6::Test morvex_version)
endif()
