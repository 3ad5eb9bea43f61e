// Allocation failures on purpose: the test program's global operator new counts
// allocations and, once armed, throws std::bad_alloc from exactly one of them, as
// a machine out of memory does at the allocation that no longer fits. Every
// allocation after that one succeeds again, so the code that catches the failure
// can still build its message. Only allocations asked for from outside Qt's and
// IsoSpec's libraries fail: neither survives an allocation that throws inside it
// (a Qt lock can stay held, IsoSpec leaks), and what the program can handle is its
// own code's and the standard library's. Linked only into the tests that sweep failures.
#pragma once

#include <cstddef>
#include <functional>

namespace allocation_failure {

// The allocation `n` allocations from now (0: the very next one) throws.
void FailAt(std::size_t n);
// No allocation throws any more.
void Disarm();
// Whether the armed allocation was reached (and threw) since FailAt.
bool Fired();

// Runs `attempt` with the first allocation after `arm` failing, then the second,
// and so on, until an attempt needs fewer allocations than the one armed to fail.
// Each attempt is called as attempt(failed), after setUp() and with the hook
// disarmed again, `failed` telling whether the failure happened. Every allocation
// is tried up to `dense`; beyond it, every allocation whose number grows the last
// by a tenth, so that long operations stay quick to sweep. A std::bad_alloc that
// escapes the operation fails the test. Returns how many attempts failed an
// allocation.
std::size_t Sweep(const std::function<void()>& setUp, const std::function<void()>& operation,
                  const std::function<void(bool failed)>& check, std::size_t dense = 400);

}  // namespace allocation_failure
