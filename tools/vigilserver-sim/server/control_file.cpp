/*
 * Publishes the control port's address in a one-line file and reads it back. The writer replaces
 * the file in one step, and the reader passes the first line to the host and port parser, which
 * sets its results only when the whole text is valid.
 */
#include "control_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace vigil::sim {

bool WriteControlFile(const std::string& path, const std::string& address, int port,
                      std::string& error) {
  // The temporary file sits beside the target, so the rename stays within one directory.
  const std::string temporary = path + ".tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "w");
  if (!out) {
    error = temporary + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fprintf(out, "%s:%d\n", address.c_str(), port) > 0;
  const bool closed = std::fclose(out) == 0;
  // Buffered text may fail only at fclose, so its result counts too. After a failure the rename is
  // skipped and an existing control file stays as it was.
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool ParseHostPort(const std::string& text, std::string& host, int& port) {
  // Splitting at the last colon lets the host hold colons itself: "::1:4000" gives "::1" and 4000.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  const std::string digits = text.substr(colon + 1);
  // At most five digits reach stoi, so it cannot throw; 99999 is left for the range check.
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 5) return false;
  const int value = std::stoi(digits);
  if (value < 1 || value > 65535) return false;
  host = text.substr(0, colon);
  port = value;
  return true;
}

bool ReadControlFile(const std::string& path, std::string& host, int& port, std::string& error) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) {
    error = path + ": cannot read the control address (is the stand-in running here?)";
    return false;
  }
  if (!ParseHostPort(line, host, port)) {
    error = path + ": not an address and port: " + line;
    return false;
  }
  return true;
}

}  // namespace vigil::sim
