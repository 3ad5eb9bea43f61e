# The reference builder panel, driven through the toolkit as the user drives it.
morvex_add_test(gui_refbuilder_test
  SOURCES ref_builder_panel_test.cpp
  LIBS morvex_refbuilder_gui morvex_toolkit morvex_panel_registry)
