/*
 * Reads and writes the server address as two texts and converts the port text to a number. The
 * port stays text in the profile, so what was typed is kept even when the conversion replaces it
 * with the default.
 */
#include "shell/settings/server_address.h"

#include "platform/profile.h"

#include <cctype>
#include <climits>

namespace vigil {

uint16_t ServerPortFromText(const wxString& portText) {
  const std::string text = portText.ToStdString(wxConvUTF8);
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // Stops at the first character that is not a digit, so "4000x" gives 4000.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Leaving the loop here keeps a long digit string from overflowing the 64-bit value.
    if (value > INT_MAX) break;  // far out of range already
  }
  if (negative) value = -value;
  // Both limits are accepted: "1023" stays 1023, while "80", "-5" and an empty text give the
  // default.
  if (value < 1023 || value > 65535) return kDefaultServerPort;
  return static_cast<uint16_t>(value);
}

ServerAddress LoadServerAddress(const Profile& profile) {
  ServerAddress address;
  address.ip = profile.GetProfileString("VigilServer", "IP");
  address.port = profile.GetProfileString("VigilServer", "Port");
  if (address.ip.empty()) address.ip = "127.0.0.1";
  if (address.port.empty()) address.port = "1631";
  return address;
}

void StoreServerAddress(Profile& profile, const ServerAddress& address) {
  profile.WriteProfileString("VigilServer", "IP", address.ip);
  profile.WriteProfileString("VigilServer", "Port", address.port);
}

}  // namespace vigil
