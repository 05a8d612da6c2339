#pragma once
// RFC 2047 encoded words in header values: the encoder used when a header is set
// and the decoder that gives the UTF-8 text of a stored value.
#include <cstdint>
#include <string>
#include <string_view>

namespace vigil::mime {

// True for the structured headers whose values are split at specials when decoded.
bool IsStructuredHeader(std::string_view name);

// Encodes the words of `value` (UTF-8) that hold control characters or bytes of
// 0x80 and above as encoded words in `charset`. `encoding`: 1 or 2 choose Q for
// us-ascii and B otherwise, 4 chooses Q, 5 B. False when the charset has no row or
// the encoding is unusable.
bool EncodeHeaderWords(std::string_view value, int32_t charset, int32_t encoding, std::string& out);

// Decodes the encoded words of a stored value into UTF-8.
std::string DecodeHeaderWords(std::string_view value, bool unstructured);

// Decodes quoted-printable (4) or base64 (5) text and converts the bytes from
// `charset` to UTF-8. False for another encoding or malformed text.
bool DecodeAndConvert(std::string_view text, int32_t charset, int32_t encoding, std::string& out);

}  // namespace vigil::mime
