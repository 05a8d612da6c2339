// Host-name conversion through libidn2's lookup processing.
#include "idn_host.h"

#include <cstdint>
#include <cstdlib>
#include <idn2.h>
#include <memory>

namespace vigil::smtp::net {

bool HostNameToAscii(std::string_view name, std::string& ascii) {
  ascii.clear();
  const std::string input(name);
  // Non-transitional processing keeps letters such as 'ß' as their own "xn--" labels
  // (what registries register) instead of mapping them onto another host's name; it
  // also folds upper case and composes the input (NFC) before conversion.
  constexpr int kFlags = IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL;
  uint8_t* converted = nullptr;
  const int rc =
      idn2_lookup_u8(reinterpret_cast<const uint8_t*>(input.c_str()), &converted, kFlags);
  const std::unique_ptr<uint8_t, decltype(&idn2_free)> owner(converted, &idn2_free);
  if (rc != IDN2_OK || !converted) return false;
  ascii = reinterpret_cast<const char*>(converted);
  return true;
}

}  // namespace vigil::smtp::net
