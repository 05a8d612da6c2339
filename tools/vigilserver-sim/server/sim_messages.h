#pragma once
// Tells the client's messages apart on the one connection: a JSON object (starts with
// '{'), a short frame (A0|area), an extended frame (FF 00 5A A5) or a raw frame (area,
// len, 72 1D 00 00 00, len).
#include <cstddef>
#include <string>

namespace vigil::sim {

enum class MessageKind { Incomplete, Json, Frame, Garbage };

// Looks at the start of `buffer`: the kind of its first message and, when complete, its
// length in `length`. Garbage: the bytes fit no message form.
MessageKind FirstMessage(const std::string& buffer, size_t& length);

}  // namespace vigil::sim
