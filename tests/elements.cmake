morvex_add_test(element_file_tests
  SOURCES element_file_test.cpp
  LIBS morvex_elements)
