#pragma once
// Little-endian values and the 40-byte bitmap information header, as the tool writes
// them into BMP and AVI files.
#include <cstdint>
#include <string>

namespace vigil::config {

// Appends the low `bytes` bytes of `value`, lowest first.
void PutLe(std::string& out, uint32_t value, int bytes);

// The information header of a bottom-up bitmap at 72 dots an inch.
std::string InfoHeaderBytes(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                            uint32_t sizeImage, uint32_t coloursUsed);

}  // namespace vigil::config
