#pragma once
// The memory the benchmark's own process holds, for figures of bytes a kept row.
#include <cstddef>

namespace vigil::bench {

// Resident bytes now, after handing freed heap memory back to the system, so that what
// a benchmark frees before a measurement does not count.
size_t ResidentBytes();
// The most resident bytes the process has held so far, or since the last reset.
size_t PeakResidentBytes();
// Starts the peak afresh from the resident bytes now; false when the system cannot.
bool ResetPeakResidentBytes();

}  // namespace vigil::bench
