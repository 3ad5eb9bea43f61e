# refbuilder/: formula text and reference files.
morvex_add_test(refbuilder_tests
  SOURCES formula_text_test.cpp reference_file_test.cpp
  LIBS morvex_refbuilder)

if(MORVEX_WITH_GUI)
  # The reference builder panel, driven through the toolkit as the user drives it.
  morvex_add_test(refbuilder_gui_tests
    SOURCES ref_builder_panel_test.cpp
    LIBS morvex_refbuilder_gui morvex_toolkit morvex_panel_registry)
endif()
