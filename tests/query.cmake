# The find pipeline: number and field text of the CSV, the CSV writer, RunFind.
morvex_add_test(query_text_tests SOURCES query_text_test.cpp LIBS morvex_query)
morvex_add_test(query_find_tests SOURCES query_find_test.cpp query_adduct_test.cpp query_ranking_test.cpp
  LIBS morvex_query morvex_simulated_spectra)
