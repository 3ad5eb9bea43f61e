morvex_add_test(shell_tests
  SOURCES startup_test.cpp navigation_test.cpp go_test.cpp adduct_choice_test.cpp shell_user_flow_test.cpp
  LIBS morvex_shell Qt6::Test)
