morvex_add_test(cli_find_tests
  SOURCES cli_find_test.cpp hill_formula_test.cpp
  LIBS morvex_cli_commands)
