#include "HeapCounter.h"

#include <cstdlib>
#include <new>

namespace sorvandel::bench {

namespace {

// Plain counters: the benchmarks allocate on one thread, and a locked
// instruction per allocation would add to the times they report.
std::size_t live = 0;
std::size_t peak = 0;
std::size_t allocations = 0;

// Each block carries its size in front, padded to keep the alignment that
// operator new promises.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  live += size;
  ++allocations;
  if (live > peak) peak = live;
  return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  live -= *static_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

std::size_t HeapLiveBytes() { return live; }
std::size_t HeapPeakBytes() { return peak; }
std::size_t HeapAllocations() { return allocations; }
void ResetHeapPeak() { peak = live; }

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
