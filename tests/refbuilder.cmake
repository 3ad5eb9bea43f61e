# Formula text, reference files and `morvex-cli ref`.
morvex_add_test(formula_text_test
  SOURCES formula_text_test.cpp
  LIBS morvex_refbuilder)
morvex_add_test(reference_file_test
  SOURCES reference_file_test.cpp
  LIBS morvex_refbuilder)
morvex_add_test(cli_ref_test
  SOURCES ref_command_test.cpp
  LIBS morvex_cli_commands)
