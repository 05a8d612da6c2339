#pragma once
// Byte images as they travel in the JSON documents: a two-character prefix, then two
// upper-case hexadecimal digits per byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vigil {

// "0x" followed by two upper-case digits per byte.
std::string HexTextFromBytes(const void* bytes, size_t count);

// Decodes a reply's hex text with the store's `HexToBytes`: skips the first two
// characters whatever they are, then turns each pair into one byte (only 0-9 and A-F are
// digits; a pair with any other character, and a trailing odd digit, give 0xFF). Writes
// at most `capacity` bytes to `dest` and returns the count written.
size_t DecodeHexText(std::string_view text, uint8_t* dest, size_t capacity);

}  // namespace vigil
