# cli/: morvex-cli's commands in process, and the program itself run as a script
# runs it (MORVEX_CLI), hostile input end to end included.
morvex_add_test(cli_tests
  SOURCES find_command_test.cpp ref_command_test.cpp command_line_test.cpp command_docs_test.cpp
          cli_input_end_test.cpp cli_interrupt_test.cpp cli_program_test.cpp
          hostile_input_test.cpp
  LIBS morvex_cli_commands       # and below it the element files, the search and morvex_fileio
       morvex_simulated_spectra  # spectra made up for --spectrum
       morvex_version)           # the version --version must print
target_compile_definitions(cli_tests PRIVATE MORVEX_CLI="$<TARGET_FILE:morvex-cli>"
                                             MORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(cli_tests morvex-cli)
# Allocation failures forced one allocation at a time, in a program of its own:
# its operator new (allocation_failure.cpp) throws where the test tells it to.
morvex_add_test(allocation_failure_tests
  SOURCES allocation_failure_test.cpp allocation_failure.cpp
  LIBS morvex_cli_commands  # find and ref in process, and below them every reader and saver
       morvex_refbuilder)   # the reference file's saver
