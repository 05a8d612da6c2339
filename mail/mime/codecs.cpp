/*
 * Converts byte strings to and from base64, quoted-printable and uuencode, and tells whether a
 * text decodes or looks uuencoded. The piecewise decoders carry a DecodeState from call to call,
 * so a base64 group or a '=' escape may be split between pieces, and a new input needs a fresh
 * state. DecodeText supplies one and, for base64, also flushes the last open group, which
 * Base64DecodePiece alone leaves in the state. The uuencode functions keep no state and take whole
 * texts, which they decode line by line.
 */
#include "mail/mime/codecs.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace vigil::mime {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHex[] = "0123456789ABCDEF";

// Characters that quoted-printable always escapes.
bool IsQpSpecial(unsigned char c) { return std::strchr("!\"#$@[\\]^_`{|}=", c) != nullptr && c != 0; }

// Accepts both letter cases, though AppendEscape writes upper case only; -1 marks a byte that is
// no hex digit.
int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendEscape(std::string& out, unsigned char c) {
  out += '=';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

// The break goes out before the 73rd character, not after the 72nd, so a line that is exactly full
// when the data ends gets its CR LF once, from Finish.
void Base64Encoder::Put(char c, std::string& out) {
  if (m_lineBreaks && m_line == 72) {
    out += "\r\n";
    m_line = 0;
  }
  out += c;
  ++m_line;
}

// Turns each three bytes into four characters, so "Man" gives "TWFu". One or two bytes left over
// wait in m_group for the next Add or for Finish, so the input may be cut anywhere.
void Base64Encoder::Add(std::string_view bytes, std::string& out) {
  for (unsigned char c : bytes) {
    m_group[m_pending++] = c;
    if (m_pending == 3) {
      Put(kAlphabet[m_group[0] >> 2], out);
      Put(kAlphabet[((m_group[0] & 3) << 4) | (m_group[1] >> 4)], out);
      Put(kAlphabet[((m_group[1] & 15) << 2) | (m_group[2] >> 6)], out);
      Put(kAlphabet[m_group[2] & 63], out);
      m_pending = 0;
    }
  }
}

// One byte left gives two characters and "==", two give three and "=": "M" becomes "TQ==" and "Ma"
// becomes "TWE=". Without this call those bytes would be lost.
void Base64Encoder::Finish(std::string& out) {
  if (m_pending == 1) {
    Put(kAlphabet[m_group[0] >> 2], out);
    Put(kAlphabet[(m_group[0] & 3) << 4], out);
    Put('=', out);
    Put('=', out);
  } else if (m_pending == 2) {
    Put(kAlphabet[m_group[0] >> 2], out);
    Put(kAlphabet[((m_group[0] & 3) << 4) | (m_group[1] >> 4)], out);
    Put(kAlphabet[(m_group[1] & 15) << 2], out);
    Put('=', out);
  }
  m_pending = 0;
  if (m_lineBreaks && m_line > 0) {
    out += "\r\n";
    m_line = 0;
  }
}

std::string Base64EncodeBody(std::string_view bytes) {
  std::string out;
  // A 72-character line carries 54 bytes, hence two more for each 54; the 8 covers rounding,
  // padding and the last CR LF.
  out.reserve(bytes.size() * 4 / 3 + bytes.size() / 54 * 2 + 8);
  Base64Encoder encoder(true);
  encoder.Add(bytes, out);
  encoder.Finish(out);
  return out;
}

std::string QuotedPrintableEncodeBody(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8 + 8);
  size_t lineStart = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Tested before a byte is added: a line of 72 can still take a three-character escape and
    // reach 75, and the '=' of the soft break makes 76. It also means no soft break follows the
    // last byte.
    if (out.size() - lineStart > 72) {
      out += "=\r\n";
      lineStart = out.size();
    }
    const auto c = static_cast<unsigned char>(bytes[i]);
    // CR and LF fall outside this range and leave as =0D and =0A, so lineStart has to move only at
    // soft breaks.
    const bool printable = c >= 0x20 && c <= 0x7E && !IsQpSpecial(c);
    // A space or tab before a CR, or at the very end of the text, would end an output
    // line and could be lost in transport. Before a bare LF it stays: the LF travels
    // encoded, so the blank is inside the line.
    const bool blankAtEnd = (c == ' ' || c == '\t') && (i + 1 == bytes.size() || bytes[i + 1] == '\r');
    if (printable && !blankAtEnd) {
      out += static_cast<char>(c);
    } else {
      AppendEscape(out, c);
    }
  }
  return out;
}

// Encodings other than 4 and 5 give an empty string, not a copy of the input. With encoding 4,
// blanks outside header words are escaped wherever they stand, since the plain range here starts
// at 0x21.
std::string EncodeGeneral(std::string_view bytes, int encoding, uint32_t flags) {
  std::string out;
  if (encoding == 4) {
    size_t lineStart = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      // A real '_' is among the special characters and leaves as =5F, so it cannot be confused
      // with the '_' that stands for a blank.
      if ((flags & kEncodeHeaderWord) && (c == ' ' || c == '\t')) {
        out += '_';
      } else if (c >= 0x21 && c <= 0x7E && !IsQpSpecial(c) &&
                 !((flags & kEncodeHeaderWord) && c == '?')) {
        // '?' would end an encoded word early, so header words escape it.
        out += static_cast<char>(c);
      } else {
        AppendEscape(out, c);
      }
      // Here the test follows the byte, so the last condition is what keeps a soft break from
      // ending the output.
      if ((flags & kEncodeLineBreaks) && out.size() - lineStart > 72 && i + 1 < bytes.size()) {
        out += "=\r\n";
        lineStart = out.size();
      }
    }
  } else if (encoding == 5) {
    Base64Encoder encoder((flags & kEncodeLineBreaks) != 0);
    encoder.Add(bytes, out);
    encoder.Finish(out);
  }
  return out;
}

namespace {
// Value of each byte in the base64 alphabet; -1 outside it.
struct Base64Table {
  int8_t value[256];
  constexpr Base64Table() : value() {
    // Start at -1, because a zero would read as a valid 'A'.
    for (int i = 0; i < 256; ++i) value[i] = -1;
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  }
};
constexpr Base64Table kBase64Table;
}  // namespace

// Takes whole groups in a fast loop and goes one character at a time through white space, padding,
// strays and groups split between pieces. An open group is kept in st, not written, so the caller
// has to flush it after the last piece.
bool Base64DecodePiece(DecodeState& st, std::string_view text, std::string& out) {
  // The decoded bytes are written straight into `out`, sized for the most the text
  // can give (the open group of an earlier piece adds at most one group).
  const size_t start = out.size();
  // Three characters carried over and a text of 4q + 3 make at most q + 1 full groups, or 3q + 3
  // bytes, and padding adds at most two, so 8 spare bytes are enough. The resize at the end cuts
  // the surplus.
  out.resize(start + text.size() / 4 * 3 + 8);
  char* const first = out.data() + start;
  char* dst = first;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = in + text.size();
  const int8_t* const table = kBase64Table.value;
  int state = st.state;
  uint32_t bits = st.bits;
  bool ok = true;
  while (in < end) {
    if (state == 0) {
      // Between groups: take whole groups of four alphabet characters at once.
      while (end - in >= 4) {
        const int32_t a = table[in[0]], b = table[in[1]], c = table[in[2]], d = table[in[3]];
        // A single -1 makes the OR negative; the four characters then go to the slow path with
        // nothing consumed.
        if ((a | b | c | d) < 0) break;
        const uint32_t group = (static_cast<uint32_t>(a) << 18) | (static_cast<uint32_t>(b) << 12) |
                               (static_cast<uint32_t>(c) << 6) | static_cast<uint32_t>(d);
        dst[0] = static_cast<char>(group >> 16);
        dst[1] = static_cast<char>((group >> 8) & 0xFF);
        dst[2] = static_cast<char>(group & 0xFF);
        dst += 3;
        in += 4;
      }
      if (in == end) break;
    }
    const unsigned char c = *in++;
    const int v = table[c];
    if (v >= 0) {
      bits = (bits << 6) | static_cast<uint32_t>(v);
      if (++state == 4) {
        dst[0] = static_cast<char>(bits >> 16);
        dst[1] = static_cast<char>((bits >> 8) & 0xFF);
        dst[2] = static_cast<char>(bits & 0xFF);
        dst += 3;
        state = 0;
        bits = 0;
      }
      continue;
    }
    // Two characters hold 12 bits, one byte and four bits to drop; three hold 18, two bytes and
    // two bits to drop. One character holds no whole byte and gives nothing. The rest of this
    // piece is not read.
    if (c == '=') {
      // Padding ends the data of this piece; emit what the open group holds.
      if (state == 2) *dst++ = static_cast<char>(bits >> 4);
      if (state == 3) {
        *dst++ = static_cast<char>(bits >> 10);
        *dst++ = static_cast<char>((bits >> 2) & 0xFF);
      }
      state = 0;
      bits = 0;
      break;
    }
    if (c == ' ' || (c >= '\t' && c <= '\r')) continue;  // white space
    if (state == 0) continue;  // stray character between groups
    // Inside an open group a foreign character is an error, although the same character between
    // groups is skipped.
    ok = false;
    break;
  }
  st.state = state;
  st.bits = bits;
  out.resize(start + static_cast<size_t>(dst - first));
  return ok;
}

namespace {
// Flushes a base64 group left open at the end of the whole input.
void Base64Flush(DecodeState& st, std::string& out) {
  if (st.state == 2) out += static_cast<char>(st.bits >> 4);
  if (st.state == 3) {
    out += static_cast<char>(st.bits >> 10);
    out += static_cast<char>((st.bits >> 2) & 0xFF);
  }
  st = DecodeState{};
}
}  // namespace

// Works as a state machine: 0 copies runs of plain text, 1 follows '=', 2 holds the first hex
// digit in bits, and 3 follows "=\r". An escape or soft break may therefore be split between
// pieces.
bool QuotedPrintableDecodePiece(DecodeState& st, std::string_view text, std::string& out) {
  size_t i = 0;
  while (i < text.size()) {
    if (st.state == 0) {
      // Plain text up to the next '=' goes out as one run.
      const size_t escape = text.find('=', i);
      const size_t stop = escape == std::string_view::npos ? text.size() : escape;
      out.append(text.data() + i, stop - i);
      if (escape == std::string_view::npos) break;
      st.state = 1;
      i = escape + 1;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i++]);
    switch (st.state) {
      case 1:  // after '='
        if (c == ' ' || c == '\t' || c == '\v' || c == '\f') break;  // blanks before the first digit
        if (c == '\r') {
          st.state = 3;  // soft break; drop a following LF
        } else if (c == '\n') {
          st.state = 0;
        } else if (HexValue(c) >= 0) {
          // For "=3D" this keeps 3, and state 2 then writes (3 << 4) | 13 = 61, the '=' itself.
          st.bits = static_cast<uint32_t>(HexValue(c));
          st.state = 2;
        } else {
          return false;
        }
        break;
      case 2:  // after '=' and one digit: white space before the second is skipped
        if (c == ' ' || (c >= '\t' && c <= '\r')) break;
        if (HexValue(c) < 0) return false;
        out += static_cast<char>((st.bits << 4) | static_cast<uint32_t>(HexValue(c)));
        st.state = 0;
        break;
      case 3:  // after "=\r"
        st.state = 0;
        if (c == '\n') break;
        // The CR alone has already ended the soft break, so anything but LF belongs to the text
        // and must not be swallowed.
        if (c == '=') {
          st.state = 1;
        } else {
          out += static_cast<char>(c);
        }
        break;
    }
  }
  return true;
}

bool DecodeText(int encoding, std::string_view text, std::string& out) {
  DecodeState st;
  if (encoding == 4) return QuotedPrintableDecodePiece(st, text, out);
  if (encoding == 5) {
    if (!Base64DecodePiece(st, text, out)) return false;
    Base64Flush(st, out);
    return true;
  }
  return false;
}

bool IsDecodable(int encoding, std::string_view text) {
  std::string out;
  return DecodeText(encoding, text, out) && !out.empty();
}

namespace {
// Zero would come out as a space, which is easily lost at a line end. The grave accent also
// decodes to 0, since (96 - 32) & 0x3F is 0.
char UuChar(uint32_t v) { return v == 0 ? '`' : static_cast<char>(v + 32); }

std::string BaseName(std::string_view name) {
  const size_t slash = name.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// Splits at CR, LF or CR LF.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  // The callback returns false to stop. Two breaks in a row give an empty line, but a break at the
  // very end adds none.
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    if (!f(text.substr(i, end - i))) return;
    i = end;
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
}
}  // namespace

std::string UuencodeBytes(std::string_view bytes, std::string_view name) {
  std::string out = "begin 644 " + BaseName(name) + "\r\n";
  for (size_t pos = 0; pos < bytes.size(); pos += 45) {
    const size_t n = std::min<size_t>(45, bytes.size() - pos);
    // The first character tells how many bytes the line holds, so a full line starts with 'M' (45
    // + 32 = 77) and the decoder can drop the zero fill of the last group.
    out += static_cast<char>(n + 32);
    for (size_t g = 0; g < n; g += 3) {
      uint8_t b[3] = {0, 0, 0};
      for (size_t k = 0; k < 3 && g + k < n; ++k) b[k] = static_cast<uint8_t>(bytes[pos + g + k]);
      out += UuChar(b[0] >> 2);
      out += UuChar(((b[0] & 3) << 4) | (b[1] >> 4));
      out += UuChar(((b[1] & 15) << 2) | (b[2] >> 6));
      out += UuChar(b[2] & 63);
    }
    out += "\r\n";
  }
  out += "`\r\nend\r\n";
  return out;
}

// Lines before "begin" are passed over, and the walk stops at the line after the zero-length one.
// Both name and complete may be null; complete is cleared first, so it stays false when the data
// breaks off.
bool UudecodeText(std::string_view text, std::string& out, std::string* name, bool* complete) {
  bool begun = false;
  bool expectEnd = false;
  if (complete) *complete = false;
  ForEachLine(text, [&](std::string_view line) {
    if (expectEnd) {
      if (complete) *complete = line == "end";
      return false;
    }
    if (!begun) {
      if (line.substr(0, 6) == "begin ") {
        begun = true;
        // From "begin 644 a.txt" the blanks and octal digits are taken off in turn, which leaves
        // "a.txt".
        std::string_view rest = line.substr(6);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        while (!rest.empty() && rest.front() >= '0' && rest.front() <= '7') rest.remove_prefix(1);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        if (name) *name = std::string(rest);
      }
      return true;
    }
    if (line.empty()) return true;
    const size_t count = (static_cast<unsigned char>(line[0]) - 32) & 0x3F;
    if (count == 0) {
      expectEnd = true;
      return true;
    }
    size_t written = 0;
    // Runs on the promised count, not on the line length: characters missing at the end, such as
    // stripped spaces, read as zero bits.
    for (size_t i = 1; written < count; i += 4) {
      uint32_t v[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k)
        v[k] = i + k < line.size() ? ((static_cast<unsigned char>(line[i + k]) - 32) & 0x3F) : 0;
      const uint8_t b[3] = {static_cast<uint8_t>((v[0] << 2) | (v[1] >> 4)),
                            static_cast<uint8_t>(((v[1] & 15) << 4) | (v[2] >> 2)),
                            static_cast<uint8_t>(((v[2] & 3) << 6) | v[3])};
      for (int k = 0; k < 3 && written < count; ++k, ++written) out += static_cast<char>(b[k]);
    }
    return true;
  });
  return begun;
}

bool LooksUuencoded(std::string_view text) {
  int lines = 0;
  bool found = false;
  ForEachLine(text, [&](std::string_view line) {
    if (++lines > 64) return false;
    if (line.size() > 2047) line = line.substr(0, 2047);
    // The size test must come first, as the checks after it reach line[9].
    if (line.size() >= 10 && line.substr(0, 6) == "begin " && std::isdigit(static_cast<unsigned char>(line[6])) &&
        std::isdigit(static_cast<unsigned char>(line[7])) && std::isdigit(static_cast<unsigned char>(line[8])) &&
        (line[9] == ' ' || line[9] == '\t')) {
      found = true;
      return false;
    }
    return true;
  });
  return found;
}

}  // namespace vigil::mime
