#pragma once
// International host names: the ASCII form (A-labels, "xn--...") of a host name written
// in UTF-8, as a name lookup needs it.
#include <string>
#include <string_view>

namespace vigil::smtp::net {

// Converts the UTF-8 host name `name` to its ASCII form: composed (NFC), mapped and
// lower-cased as a lookup does, each label with non-ASCII letters as its "xn--" label.
// False, with `ascii` empty, when the name has no ASCII form (a character not allowed
// in host names, a label or name too long, text that is not UTF-8).
bool HostNameToAscii(std::string_view name, std::string& ascii);

}  // namespace vigil::smtp::net
