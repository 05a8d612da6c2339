/*
 * Runs a script over a workbook through a pipe and parses its output as JSON; failed checks are
 * non-fatal, so the caller still gets a value.
 */
#include "xlsx_peer.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace vigil::test {

Json::Value ReadWorkbookWithPeer(const std::string& path) {
  const std::string script = RequireEnv("VIGIL_SOURCE_DIR") + "/tests/shell/xlsx_dump.py";
  const std::string line = "/usr/bin/python3 '" + script + "' '" + path + "'";
  FILE* pipe = popen(line.c_str(), "r");
  std::string out;
  if (pipe) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << line;
  }
  Json::Value value;
  std::string errors;
  std::istringstream in(out);
  // Also fails when the pipe could not be opened, since `out` is then empty.
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) << out;
  return value;
}

}  // namespace vigil::test
