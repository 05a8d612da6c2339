/*
 * Runs zbarimg in a shell pipe and returns its text without the line end.
 */
#include "qr_decoder.h"

#include <cstdio>

namespace vigil::test {

std::string DecodeQrFile(const std::string& path) {
  const std::string command = "timeout 60 zbarimg --quiet --raw -Sdisable -Sqrcode.enable '" + path + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::string();
  std::string out;
  char buffer[256];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // A timeout or a picture without a code gives a nonzero status, and partial output is dropped.
  if (::pclose(pipe) != 0) return std::string();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace vigil::test
