#pragma once
// The memory the benchmark's own process holds, for figures of bytes a kept row.
#include <cstddef>

namespace vigil::bench {

// Resident bytes now, after handing freed heap memory back to the system, so that what
// a benchmark frees before a measurement does not count.
size_t ResidentBytes();
// The most resident bytes the process has held so far.
size_t PeakResidentBytes();

}  // namespace vigil::bench
