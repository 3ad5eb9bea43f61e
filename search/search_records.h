// The per-element records of one search and the comparators that put them in
// ascending order of exact mass. After sorting, position 0 of both arrays is the
// fill element, whose count is solved from the remaining mass.
#pragma once

#include <cstddef>

inline constexpr std::size_t kSearchElementNameSize = 20;  // 19 characters and a terminator

struct SearchElement {
    char name[kSearchElementNameSize];
    int valence;
    double exactMass;
    int count;  // the count under examination; rests at the element's minimum
    int row;    // element-table row, from 1
};

struct ElementBound {
    double exactMass;
    int min;
    int max;
    int charge;  // the search's signed charge, the same in every bound
};

// -1 when a's exact mass is less than b's, otherwise 1 (never 0).
int InCompare(const void* a, const void* b);
int OutCompare(const void* a, const void* b);
