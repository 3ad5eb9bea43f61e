# elements/: element table files, element symbols and Hill formulas.
morvex_add_test(elements_tests
  SOURCES element_file_test.cpp element_symbols_test.cpp hill_formula_test.cpp
  LIBS morvex_elements morvex_element_symbols
       morvex_isospec)  # the symbols are checked against IsoSpec's element names

if(MORVEX_WITH_GUI)
  # The element table, driven through the toolkit on the real panels, headless.
  morvex_add_test(elements_gui_tests
    SOURCES element_buttons_test.cpp element_dialogs_test.cpp element_editing_test.cpp
            presets_test.cpp element_files_menu_test.cpp
    LIBS morvex_app_fixture)  # the whole program, started headless
endif()
