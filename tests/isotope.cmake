# Isotope view computations: heavy-isotope folding, isotope patterns, element symbols.
morvex_add_test(isotope_fold_test SOURCES isotope_fold_test.cpp LIBS morvex_results)
morvex_add_test(isotope_pattern_test SOURCES isotope_pattern_test.cpp LIBS morvex_results morvex_isospec)
morvex_add_test(element_symbols_test SOURCES element_symbols_test.cpp hill_formula_test.cpp LIBS morvex_element_symbols morvex_isospec)
morvex_add_test(formula_composition_test SOURCES formula_composition_test.cpp LIBS morvex_results)
# The measured spectrum and the isotope score.
morvex_add_test(measured_peaks_test SOURCES measured_peaks_test.cpp LIBS morvex_results)
morvex_add_test(isotope_score_test SOURCES isotope_score_test.cpp LIBS morvex_simulated_spectra)
morvex_add_test(isotope_view_rows_test SOURCES isotope_view_rows_test.cpp LIBS morvex_isotope_view_rows)
