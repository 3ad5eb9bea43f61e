# results/: compositions, isotope patterns and scores, measured spectra.
morvex_add_test(results_tests
  SOURCES isotope_fold_test.cpp isotope_pattern_test.cpp formula_composition_test.cpp measured_peaks_test.cpp
          isotope_score_test.cpp isotope_view_rows_test.cpp
  LIBS morvex_simulated_spectra morvex_isotope_view_rows  # and below both morvex_results
       morvex_isospec)  # the patterns are checked against IsoSpec's own

if(MORVEX_WITH_GUI)
  # The results panel and the isotope manipulation view, driven through the toolkit
  # as the user drives them, on the whole program started headless.
  morvex_add_test(results_gui_tests
    SOURCES results_table_test.cpp results_panel_test.cpp isotope_view_test.cpp results_export_test.cpp
            measured_peaks_menu_test.cpp
    # The whole program brings the loaded spectrum and the element files; morvex-cli's find is what
    # the export is compared with.
    LIBS morvex_app_fixture morvex_isospec morvex_simulated_spectra morvex_cli_commands Qt6::Test)
endif()
