/*
 * Caps glibc's malloc arenas at four through mallopt, and compiles to an empty function elsewhere.
 */
#include "query/allocator_arenas.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace query {

void BoundAllocatorArenas() {
#if defined(__GLIBC__) && defined(M_ARENA_MAX)
    constexpr int kArenas = 4;
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr) mallopt(M_ARENA_MAX, kArenas);
#endif
}

}  // namespace query
