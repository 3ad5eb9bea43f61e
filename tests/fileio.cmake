# fileio/: whole-or-nothing saves, bounded line reading, number text.
morvex_add_test(fileio_tests
  SOURCES atomic_write_test.cpp bounded_line_test.cpp fd_input_test.cpp number_text_test.cpp
  LIBS morvex_elements morvex_refbuilder  # the two savers atomic_write is tested through; below them morvex_fileio
       morvex_fileio)
