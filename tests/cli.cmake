morvex_add_test(cli_find_tests
  SOURCES find_command_test.cpp
  LIBS morvex_cli_commands)

morvex_add_test(cli_interrupt_tests
  SOURCES cli_interrupt_test.cpp
  LIBS morvex_cli_commands)
target_compile_definitions(cli_interrupt_tests PRIVATE MORVEX_CLI="$<TARGET_FILE:morvex-cli>")
add_dependencies(cli_interrupt_tests morvex-cli)

morvex_add_test(cli_command_line_tests
  SOURCES command_line_test.cpp
  LIBS morvex_cli_commands)

morvex_add_test(cli_program_tests
  SOURCES cli_program_test.cpp
  LIBS morvex_version)
target_compile_definitions(cli_program_tests PRIVATE MORVEX_CLI="$<TARGET_FILE:morvex-cli>")
add_dependencies(cli_program_tests morvex-cli)

morvex_add_test(cli_ranking_tests
  SOURCES cli_ranking_test.cpp
  LIBS morvex_cli_commands morvex_simulated_spectra)

morvex_add_test(cli_input_end_tests
  SOURCES cli_input_end_test.cpp
  LIBS morvex_cli_commands)  # and below it morvex_fileio
target_compile_definitions(cli_input_end_tests PRIVATE MORVEX_CLI="$<TARGET_FILE:morvex-cli>")
add_dependencies(cli_input_end_tests morvex-cli)

morvex_add_test(cli_command_docs_tests
  SOURCES command_docs_test.cpp
  LIBS morvex_cli_commands)
target_compile_definitions(cli_command_docs_tests PRIVATE MORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
