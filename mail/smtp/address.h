#pragma once
// Mailbox addresses as the SMTP envelope needs them.
#include <cstdint>
#include <string>
#include <vector>

namespace vigil::smtp {

// Reduces "Display Name <user@host>" or "user@host" to the bare "user@host" with the
// address parser of the MIME code. Returns 0 or the parser's error.
uint32_t BareAddress(const std::string& text, std::string& address);

// Splits a recipient list at ',' and ';' outside double quotes and angle brackets;
// empty pieces are dropped.
std::vector<std::string> SplitAddressList(const std::string& list);

}  // namespace vigil::smtp
