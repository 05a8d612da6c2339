#pragma once
// The control address file: the stand-in writes "<address>:<port>" of its control port
// into it at start (by default "vigilserver-sim.control" in its working folder), so
// that `vigilserver-sim inject` and scripts find a control port that was chosen free.
#include <string>

namespace vigil::sim {

inline constexpr char kDefaultControlFile[] = "vigilserver-sim.control";

// Writes "<address>:<port>\n" to `path` through a temporary file and a rename, so a
// reader never sees half a line. False with `error` set when it cannot.
bool WriteControlFile(const std::string& path, const std::string& address, int port,
                      std::string& error);

// Splits "<host>:<port>"; false when the text is not of that form or the port is not
// 1 to 65535.
bool ParseHostPort(const std::string& text, std::string& host, int& port);

// Reads the address that WriteControlFile wrote; false with `error` set.
bool ReadControlFile(const std::string& path, std::string& host, int& port, std::string& error);

}  // namespace vigil::sim
