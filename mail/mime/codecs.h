#pragma once
// Transfer encodings: base64, quoted-printable and uuencode, on byte strings. Encoders append to a std::string, so they never write past a buffer;
// callers that fill a caller's buffer check the length afterwards.
#include <cstdint>
#include <string>
#include <string_view>

namespace vigil::mime {

// State of a decoder across pieces of one input; a fresh value starts at state 0.
struct DecodeState {
  int state = 0;      // base64: characters in the open group; QP: 1 after '=', 2 after a digit
  uint32_t bits = 0;  // bits gathered so far
};

// Base64 encoder that keeps its open group and line length across calls.
class Base64Encoder {
 public:
  // lineBreaks: CR LF after every 72 characters.
  explicit Base64Encoder(bool lineBreaks) : m_lineBreaks(lineBreaks) {}
  void Add(std::string_view bytes, std::string& out);
  // Closes the open group; with line breaks also ends a non-empty last line.
  void Finish(std::string& out);

 private:
  void Put(char c, std::string& out);
  bool m_lineBreaks;
  int m_line = 0;
  int m_pending = 0;
  uint8_t m_group[3] = {};
};

// Base64 of `bytes` as the body encoder writes it (72-character lines, a final CR LF).
std::string Base64EncodeBody(std::string_view bytes);
// Quoted-printable body encoding: line breaks of the input travel encoded; soft
// breaks keep output lines at most 76 characters.
std::string QuotedPrintableEncodeBody(std::string_view bytes);

// General encoder flags.
constexpr uint32_t kEncodeLineBreaks = 1;
constexpr uint32_t kEncodeHeaderWord = 2;
// The general encoder of attachments and header words: encoding 4 (quoted-printable)
// or 5 (base64); the input is taken as bytes (the caller converts character sets).
std::string EncodeGeneral(std::string_view bytes, int encoding, uint32_t flags);

// Decoders: append to `out`; false on malformed input (out keeps what was decoded).
bool Base64DecodePiece(DecodeState& state, std::string_view text, std::string& out);
bool QuotedPrintableDecodePiece(DecodeState& state, std::string_view text, std::string& out);
// Whole-text decoding of encoding 4 or 5; false on malformed input or another encoding.
bool DecodeText(int encoding, std::string_view text, std::string& out);
// True when `text` decodes to at least one byte with encoding 4 or 5.
bool IsDecodable(int encoding, std::string_view text);

// Uuencodes `bytes` as one file named `name` ("begin 644 name" ... "end").
std::string UuencodeBytes(std::string_view bytes, std::string_view name);
// Finds a "begin" line and decodes the data after it. `name` receives the name of
// the begin line. Returns false when there is no begin line; `complete` tells
// whether the data ended with "end".
bool UudecodeText(std::string_view text, std::string& out, std::string* name, bool* complete);
// True when one of the first 64 lines of `text` starts "begin ", three digits, white space.
bool LooksUuencoded(std::string_view text);


}  // namespace vigil::mime
