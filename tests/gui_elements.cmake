# The element table, driven through the toolkit on the real panels, headless.
morvex_add_test(elements_gui_tests
  SOURCES elements_app.cpp element_buttons_test.cpp element_dialogs_test.cpp element_editing_test.cpp
          presets_test.cpp element_files_menu_test.cpp
  LIBS morvex_shell)  # the whole program: its callback table links every subsystem's callbacks
