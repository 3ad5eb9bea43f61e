# The element table, driven through the toolkit on the real panels, headless.
morvex_add_test(elements_gui_tests
  SOURCES elements_app.cpp elements_catalogue_test.cpp elements_entry_test.cpp elements_editing_test.cpp
          elements_presets_test.cpp elements_files_test.cpp
  LIBS morvex_shell)  # the whole program: its callback table links every subsystem's callbacks
