# The seeded GUI monkey: a program of its own, not a ctest case, since it runs for a
# set time (scripts/test runs it on the sanitized build). See tests/monkey/gui_monkey.cpp.
add_executable(gui_monkey monkey/gui_monkey.cpp)
target_include_directories(gui_monkey PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(gui_monkey PRIVATE morvex_shell Qt6::Core)
