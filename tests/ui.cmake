# ui/: the control constants of morvex_ids.h against the resource they name.
if(MORVEX_WITH_GUI)
  morvex_add_test(ui_gui_tests
    SOURCES morvex_ids_test.cpp
    LIBS morvex_toolkit)  # the resource reader
  target_compile_definitions(ui_gui_tests PRIVATE MORVEX_UI_DIR="${PROJECT_SOURCE_DIR}/ui")
endif()
