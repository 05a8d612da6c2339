/*
 * Reads the process's resident memory and its peak from Linux's /proc as bytes, and restarts that
 * peak.
 */
#include "process_memory.h"

#include <fstream>
#include <string>

#include <malloc.h>
#include <unistd.h>

namespace vigil::bench {

size_t ResidentBytes() {
  ::malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * size_t(::sysconf(_SC_PAGESIZE));
}

size_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The value is in kB: "VmHWM: 2048 kB" gives 2048 * 1024 = 2,097,152.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return size_t(std::stoull(line.substr(6))) * 1024;
  return 0;
}

bool ResetPeakResidentBytes() {
  ::malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  // Flushing here makes a refused write show in the result.
  return bool(clear.flush());
}

}  // namespace vigil::bench
