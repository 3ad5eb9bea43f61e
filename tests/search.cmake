morvex_add_test(search_tests
  SOURCES element_list_test.cpp search_setup_test.cpp search_stop_test.cpp
  LIBS morvex_search)
morvex_add_test(adduct_tests
  SOURCES adduct_test.cpp adduct_search_test.cpp plausibility_rules_test.cpp
  LIBS morvex_adducts morvex_element_symbols)
