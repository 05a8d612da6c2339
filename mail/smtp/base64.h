#pragma once
// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks).
#include <string>
#include <string_view>

namespace vigil::smtp {

std::string Base64Encode(std::string_view bytes);

}  // namespace vigil::smtp
