# query/: the find pipeline: number and field text of the CSV, the CSV writer, RunFind.
morvex_add_test(query_tests
  SOURCES real_text_test.cpp csv_field_test.cpp background_find_test.cpp find_run_test.cpp neutral_stages_test.cpp
          ranking_stages_test.cpp kept_find_test.cpp thread_team_test.cpp
  LIBS morvex_query morvex_simulated_spectra)
