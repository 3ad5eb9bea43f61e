# Hostile and broken input end to end, and saves that must lose nothing.
morvex_add_test(hostile_input_test
  SOURCES hostile_input_test.cpp
  LIBS morvex_cli_commands)  # and below it the element files and the search
morvex_add_test(save_failure_test
  SOURCES atomic_write_test.cpp
  LIBS morvex_elements morvex_refbuilder morvex_fileio)
morvex_add_test(bounded_line_test
  SOURCES bounded_line_test.cpp
  LIBS morvex_fileio)
morvex_add_test(number_text_test
  SOURCES number_text_test.cpp
  LIBS morvex_fileio)
