// Envelope addresses: bare mailbox extraction and list splitting.
#include "address.h"

#include "mail/mime/mime_api.h"

#include <cctype>

namespace vigil::smtp {
namespace {

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

// The address is cleared first, so a failure leaves it empty. An empty parse result is a failure
// too, and a zero error code is replaced so that 0 is returned only on success.
uint32_t BareAddress(const std::string& text, std::string& address) {
  address.clear();
  char buffer[256] = {};
  if (mime::ParseAddressA(text.c_str(), nullptr, buffer, sizeof buffer) <= 0) {
    const uint32_t error = mime::GetLastError();
    return error ? error : QZ_ERROR_INVALID_ADDRESS;
  }
  address = buffer;
  return 0;
}

std::vector<std::string> SplitAddressList(const std::string& list) {
  std::vector<std::string> pieces;
  std::string current;
  // Separators count only outside quotes and angle brackets: "b, a" <x>; y splits into two pieces,
  // with the quotes and brackets kept.
  bool quoted = false;
  bool angle = false;
  for (const char c : list) {
    if (c == '"' && !angle) quoted = !quoted;
    if (c == '<' && !quoted) angle = true;
    if (c == '>' && !quoted) angle = false;
    if ((c == ',' || c == ';') && !quoted && !angle) {
      // Blank pieces, as between two adjacent commas, are dropped.
      if (!Trim(current).empty()) pieces.push_back(Trim(current));
      current.clear();
      continue;
    }
    current += c;
  }
  // The last piece has no separator after it, so it is added here.
  if (!Trim(current).empty()) pieces.push_back(Trim(current));
  return pieces;
}

}  // namespace vigil::smtp
