// Counts the bytes the program holds through operator new, so that a
// benchmark can report the peak memory of one load on every platform (the
// Windows build has no getrusage). Linking HeapCounter.cpp replaces the
// global operator new and delete; the counts are for one thread.
#pragma once

#include <cstddef>

namespace sorvandel::bench {

std::size_t HeapLiveBytes();
std::size_t HeapPeakBytes();
// Every operator new since the program started.
std::size_t HeapAllocations();
// Starts a new peak from what is live now.
void ResetHeapPeak();

}  // namespace sorvandel::bench
