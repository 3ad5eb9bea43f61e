morvex_add_test(search_tests
  SOURCES element_list_test.cpp enumeration_test.cpp search_stop_test.cpp
  LIBS morvex_search)
