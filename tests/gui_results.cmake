# The results panel and the isotope manipulation view, driven through the toolkit
# as the user drives them, on the whole program started headless.
morvex_add_test(gui_results_test
  SOURCES results_table_test.cpp results_panel_test.cpp isotope_view_test.cpp results_export_test.cpp
          measured_peaks_menu_test.cpp
  # The shell brings the loaded spectrum; morvex-cli's find is what the export is compared with.
  LIBS morvex_shell morvex_isospec morvex_simulated_spectra morvex_cli_commands morvex_elements Qt6::Test)
