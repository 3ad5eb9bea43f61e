# shell/: start-up, navigation and a user's first search, on the whole program.
if(MORVEX_WITH_GUI)
  morvex_add_test(shell_gui_tests
    SOURCES startup_test.cpp navigation_test.cpp shell_user_flow_test.cpp
    LIBS morvex_app_fixture Qt6::Test)  # the whole program, started headless

  # The seeded GUI monkey: a program of its own, not a ctest case, since it runs for a
  # set time (scripts/test runs it on the sanitized build). See tests/monkey/gui_monkey.cpp.
  add_executable(gui_monkey monkey/gui_monkey.cpp)
  target_include_directories(gui_monkey PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(gui_monkey PRIVATE morvex_shell Qt6::Core)

  # Allocation failures forced one allocation at a time in the GUI's loads, saves and
  # export, in a program of its own: its operator new (allocation_failure.cpp) throws
  # where the test tells it to.
  morvex_add_test(allocation_failure_gui_tests
    SOURCES allocation_failure_gui_test.cpp allocation_failure.cpp
    LIBS morvex_app_fixture)  # the whole program, started headless
endif()
