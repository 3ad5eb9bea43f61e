#include "tests/allocation_failure.h"

#include <gtest/gtest.h>

#include <link.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// The number of allocations still to go before the armed one, or -1 when none
// is armed. Atomic: the search and Qt allocate from other threads too.
std::atomic<long long> countdown{-1};
std::atomic<bool> fired{false};

// The address ranges of Qt's and IsoSpec's libraries. Neither is written to
// survive an allocation that throws inside it (Qt can leave one of its locks
// held, IsoSpec's pattern generator leaks what it had built), so the hook fails
// only allocations asked for from outside them: the program's own code and the
// standard library, whose failures the program must handle.
struct Range {
    std::uintptr_t begin, end;
};
std::vector<Range>* unsafeRanges = nullptr;
std::once_flag unsafeRangesFound;

int addUnsafeRanges(dl_phdr_info* info, std::size_t, void*) {
    if (info->dlpi_name == nullptr ||
        (std::strstr(info->dlpi_name, "libQt6") == nullptr && std::strstr(info->dlpi_name, "libIsoSpec") == nullptr))
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        unsafeRanges->push_back({begin, begin + segment.p_memsz});
    }
    return 0;
}

bool fromUnsafeLibrary(const void* caller) {
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    for (const Range& r : *unsafeRanges)
        if (at >= r.begin && at < r.end) return true;
    return false;
}

void* allocate(std::size_t size, const void* caller) {
    long long left = countdown.load(std::memory_order_relaxed);
    while (left >= 0 && !fromUnsafeLibrary(caller)) {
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

void* operator new(std::size_t size) { return allocate(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return allocate(size, __builtin_return_address(0)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size, __builtin_return_address(0));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size, __builtin_return_address(0));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace allocation_failure {

void FailAt(std::size_t n) {
    std::call_once(unsafeRangesFound, [] {
        static std::vector<Range> ranges;
        unsafeRanges = &ranges;
        dl_iterate_phdr(addUnsafeRanges, nullptr);
    });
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
