#pragma once
// Reads a QR code picture back with the zbarimg decoder, as a phone would.
#include <string>

namespace vigil::test {

// The text of the one QR code in the picture file `path`; empty when none was decoded
// (or the decoder did not end within a minute).
std::string DecodeQrFile(const std::string& path);

}  // namespace vigil::test
