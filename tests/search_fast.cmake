morvex_add_test(search_fast_tests
  SOURCES fast_enumeration_test.cpp
  LIBS morvex_search)
