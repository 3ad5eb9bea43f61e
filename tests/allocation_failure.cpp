#include "tests/allocation_failure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// The number of allocations still to go before the armed one, or -1 when none
// is armed. Atomic: the search and Qt allocate from other threads too.
std::atomic<long long> countdown{-1};
std::atomic<bool> fired{false};

void* allocate(std::size_t size) {
    long long left = countdown.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            if (left == 0) {
                fired = true;
                throw std::bad_alloc();
            }
            break;
        }
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace allocation_failure {

void FailAt(std::size_t n) {
    fired = false;
    countdown = static_cast<long long>(n);
}

void Disarm() { countdown = -1; }

bool Fired() { return fired; }

std::size_t Sweep(const std::function<void()>& setUp, const std::function<void()>& operation,
                  const std::function<void(bool failed)>& check, std::size_t dense) {
    std::size_t failures = 0;
    for (std::size_t n = 0;; n = n < dense ? n + 1 : n + n / 10) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " failing");
        setUp();
        FailAt(n);
        try {
            operation();
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "the allocation failure escaped the operation";
        }
        Disarm();
        const bool failed = Fired();
        check(failed);
        if (!failed) return failures;
        ++failures;
    }
}

}  // namespace allocation_failure
