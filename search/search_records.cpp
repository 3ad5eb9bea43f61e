#include "search/search_records.h"

int InCompare(const void* a, const void* b) {
    return static_cast<const ElementBound*>(a)->exactMass < static_cast<const ElementBound*>(b)->exactMass ? -1 : 1;
}

int OutCompare(const void* a, const void* b) {
    return static_cast<const SearchElement*>(a)->exactMass < static_cast<const SearchElement*>(b)->exactMass ? -1 : 1;
}
