# search/: the element list, the search set-up and both walks, adducts and rules.
morvex_add_test(search_tests
  SOURCES element_list_test.cpp search_setup_test.cpp fast_enumeration_test.cpp
          adduct_test.cpp adduct_search_test.cpp plausibility_rules_test.cpp
  LIBS morvex_adducts          # and below it morvex_search
       morvex_element_symbols) # Hill formulas of the adduct tests' hits

if(MORVEX_WITH_GUI)
  # Go and the adduct choice, on the whole program started headless.
  morvex_add_test(search_gui_tests
    SOURCES go_test.cpp adduct_choice_test.cpp
    LIBS morvex_app_fixture      # the whole program, started headless
         morvex_cli_commands     # morvex-cli find in process, beside Go on the same search
         Qt6::Test)
endif()
