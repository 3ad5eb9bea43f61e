// The allocator set up for a program whose finds run on many threads at once.
#pragma once

namespace query {

// Bounds the C library's allocator to a few arenas, unless the environment
// chooses (MALLOC_ARENA_MAX). By default it gives each of up to eight threads a
// core an arena of its own, and memory a thread frees stays in its arena: a
// peak list of 2,000,000 masses on fifteen threads then kept two to three times
// what one arena held. Four keep about the speed of one each. Does nothing where
// the library has no such setting. Called at a program's start, before any
// thread.
void BoundAllocatorArenas();

}  // namespace query
