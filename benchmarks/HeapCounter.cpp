#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace sorvandel::bench {

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

// Each block carries its size in front, padded to keep the alignment that
// operator new promises.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  std::size_t now = live.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t high = peak.load(std::memory_order_relaxed);
  while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  live.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

std::size_t HeapLiveBytes() { return live.load(); }
std::size_t HeapPeakBytes() { return peak.load(); }
void ResetHeapPeak() { peak.store(live.load()); }

}  // namespace sorvandel::bench

void* operator new(std::size_t size) { return sorvandel::bench::Allocate(size); }
void* operator new[](std::size_t size) { return sorvandel::bench::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return sorvandel::bench::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* pointer) noexcept { sorvandel::bench::Release(pointer); }
void operator delete[](void* pointer) noexcept { sorvandel::bench::Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { sorvandel::bench::Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { sorvandel::bench::Release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { sorvandel::bench::Release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { sorvandel::bench::Release(pointer); }
