#pragma once
// DES (FIPS 46-3) and two- or three-key triple DES over short buffers, in ECB or CBC
// with a zero initialisation vector. Used for the stored operator accounts (single
// DES, CBC) and the stored mail password (two-key triple DES, ECB).
//
// Crypt keeps its key schedules on its own stack and never writes into the input, so
// calls may run on several threads at once.
#include <cstdint>

namespace vigil {

class CDES {
 public:
  // Modes of Crypt.
  enum Mode : int {
    kEcb = 0,
    kCbc = 1,
    kChained = 2,     // out = B(in XOR R), R = out, in either direction
    kBlockwise = 3,   // each block on its own, as ECB
  };

  CDES() = default;
  virtual ~CDES() = default;

  // Enciphers (decipher 0) or deciphers (decipher 1) `*length` bytes of `in` into
  // `out`, which may be `in` itself. A length that is not a multiple of 8 is padded
  // with 80 00 .. 00 up to the next multiple of 8 in a private copy of the last
  // block, so `out` must hold the rounded length; `*length` receives it. The key
  // length decides the number of DES keys: 8-15 one, 16-23 two (K1 K2 K1), 24 or
  // more three (EDE); parity bits are ignored. Deciphering removes no padding.
  // Returns 0 (touching nothing) when a pointer is missing, the key is shorter than
  // 8 bytes or the padded length would not fit in 32 bits, otherwise 1; a mode
  // above 3 processes nothing.
  static int Crypt(uint8_t* out, const uint8_t* in, uint32_t* length, const uint8_t* key,
                   uint32_t keyLength, uint8_t decipher, int mode);
};

}  // namespace vigil
