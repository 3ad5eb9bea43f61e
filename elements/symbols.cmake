# The element catalogue and its names to chemical symbols: plain C++, shared by the
# isotope pattern and the Hill-order formulas of the results. Included from
# elements/CMakeLists.txt.
add_library(morvex_element_symbols STATIC ${CMAKE_CURRENT_LIST_DIR}/element_catalogue.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/element_symbols.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/hill_formula.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/formula_order.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/name_spellings.cpp)
target_include_directories(morvex_element_symbols PUBLIC ${PROJECT_SOURCE_DIR})
