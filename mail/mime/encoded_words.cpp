#include "mail/mime/encoded_words.h"

#include <algorithm>
#include <cstring>

#include "mail/mime/charset.h"
#include "mail/mime/codecs.h"
#include "mail/mime/text_util.h"

namespace vigil::mime {
namespace {

constexpr const char* kStructured[] = {
    "Bcc", "Cc", "Date", "From", "In-Reply-To", "Keywords", "Message-ID", "Received", "References", "Reply-To",
    "Resent-Bcc", "Resent-Cc", "Resent-Date", "Resent-From", "Resent-Message-ID", "Resent-Reply-To",
    "Resent-Sender", "Resent-To", "Return-Path", "Sender", "To"};

bool IsSpecial(char c) { return c != '\0' && std::strchr("()<>[]@,.;: \"\t\r\n", c) != nullptr; }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Longest encoded word this encoder writes (prefix and suffix included); RFC 2047
// asks for 75 characters at most.
constexpr size_t kMaxEncodedWord = 75;

size_t Utf8CharLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (i + n > s.size()) n = s.size() - i;
  return n;
}

std::string EncodeChunk(std::string_view utf8, int32_t charset, char letter) {
  const std::string bytes = CharsetFromUtf8(charset, utf8).value_or(std::string(utf8));
  return std::string("=?") + CharsetName(charset) + "?" + letter + "?" +
         EncodeGeneral(bytes, letter == 'Q' ? 4 : 5, kEncodeHeaderWord) + "?=";
}

constexpr int32_t kUtf8Charset = 10;

// Whether `charset` holds every character of the UTF-8 `word`. US-ASCII converts as
// UTF-8 does, but holds only its 7-bit half.
bool CharsetHolds(int32_t charset, std::string_view word) {
  if (charset == kUtf8Charset) return true;
  const int32_t codePage = CharsetCodePage(charset);
  if (codePage == 65001)
    return std::none_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
  return StrictFromUtf8(codePage, word).has_value();
}

// Encodes one word as one or more encoded words separated by a space. A word the
// character set cannot hold is written in UTF-8 instead of losing characters or being
// labelled with a set its bytes are not in.
std::string EncodeWord(std::string_view word, int32_t charset, char letter) {
  if (!CharsetHolds(charset, word)) charset = kUtf8Charset;
  std::string out;
  size_t pos = 0;
  while (pos < word.size()) {
    // Grow the chunk character by character while its encoded word still fits.
    size_t end = pos + Utf8CharLength(word, pos);
    std::string best = EncodeChunk(word.substr(pos, end - pos), charset, letter);
    while (end < word.size()) {
      const size_t next = end + Utf8CharLength(word, end);
      std::string candidate = EncodeChunk(word.substr(pos, next - pos), charset, letter);
      if (candidate.size() > kMaxEncodedWord) break;
      best = std::move(candidate);
      end = next;
    }
    if (!out.empty()) out += ' ';
    out += best;
    pos = end;
  }
  return out;
}

// Control characters (DEL included) and bytes above 0x7F are encoded.
bool NeedsEncoding(std::string_view word) {
  for (unsigned char c : word)
    if (c < 0x20 || c >= 0x7F) return true;
  return false;
}

// Length of a complete encoded word at the start of `s`, or 0.
size_t EncodedWordLength(std::string_view s) {
  if (s.size() < 8 || s[0] != '=' || s[1] != '?') return 0;
  const size_t q1 = s.find('?', 2);
  // An empty character-set name is allowed: it names no set, so no conversion.
  if (q1 == std::string_view::npos || q1 + 3 >= s.size()) return 0;
  for (size_t i = 2; i < q1; ++i)
    if (IsWhite(s[i])) return 0;
  const char e = AsciiUpper(s[q1 + 1]);
  if ((e != 'B' && e != 'Q') || s[q1 + 2] != '?') return 0;
  const size_t end = s.find("?=", q1 + 3);
  if (end == std::string_view::npos) return 0;
  for (size_t i = q1 + 3; i < end; ++i)
    if (IsWhite(s[i])) return 0;
  return end + 2;
}

// Decodes one encoded word (the whole of `word`); false when it does not decode
// to at least one byte.
bool DecodeWord(std::string_view word, std::string& out) {
  if (word.size() <= 9 || EncodedWordLength(word) != word.size()) return false;
  const size_t q1 = word.find('?', 2);
  std::string_view charsetName = word.substr(2, q1 - 2);
  // RFC 2231 allows a language after '*'.
  if (const size_t star = charsetName.find('*'); star != std::string_view::npos)
    charsetName = charsetName.substr(0, star);
  const char letter = AsciiUpper(word[q1 + 1]);
  std::string text(word.substr(q1 + 3, word.size() - 2 - (q1 + 3)));
  if (letter == 'Q')
    for (char& c : text)
      if (c == '_') c = ' ';
  std::string decoded;
  if (!DecodeAndConvert(text, CharsetFromName(charsetName), letter == 'Q' ? 4 : 5, decoded) || decoded.empty())
    return false;
  out = std::move(decoded);
  return true;
}

}  // namespace

bool IsStructuredHeader(std::string_view name) {
  for (const char* s : kStructured)
    if (EqualsNoCase(name, s)) return true;
  return false;
}

bool EncodeHeaderWords(std::string_view value, int32_t charset, int32_t encoding, std::string& out) {
  if (!CharsetValid(charset)) return false;
  char letter;
  if (encoding == 1 || encoding == 2)
    letter = charset == 1 ? 'Q' : 'B';
  else if (encoding == 4)
    letter = 'Q';
  else if (encoding == 5)
    letter = 'B';
  else
    return false;
  out.clear();
  std::string word;
  bool previousEncoded = false;
  char previousDelimiter = 0;
  auto flush = [&](char delimiter, bool hasDelimiter) {
    if (!word.empty()) {
      if (NeedsEncoding(word)) {
        std::string text = word;
        // Keep the blank between two encoded words: decoders drop it otherwise.
        if (previousEncoded && (previousDelimiter == ' ' || previousDelimiter == '\t'))
          text.insert(text.begin(), previousDelimiter);
        out += EncodeWord(text, charset, letter);
        previousEncoded = true;
      } else {
        out += word;
        previousEncoded = false;
      }
      word.clear();
    } else if (hasDelimiter && delimiter != ' ' && delimiter != '\t') {
      previousEncoded = false;
    }
    if (hasDelimiter) {
      out += delimiter;
      previousDelimiter = delimiter;
    }
  };
  for (char c : value) {
    if (IsSpecial(c)) {
      flush(c, true);
    } else {
      word += c;
      if (word.size() >= 2047) {
        out += word;  // an over-long run without delimiters stays as it is
        word.clear();
        previousEncoded = false;
      }
    }
  }
  flush(0, false);
  return true;
}

std::string DecodeHeaderWords(std::string_view value, bool unstructured) {
  std::string out;
  std::string word;
  char quote = 0;
  bool previousDecoded = false;
  size_t previousEnd = 0;  // end of the last decoded word in `out`

  auto finishWord = [&]() {
    if (word.empty()) return;
    std::string decoded;
    bool ok = false;
    // An encoded word between double quotes keeps its quotes around the result.
    std::string_view core = word;
    const bool leadingQuote = core.size() > 1 && core.front() == '"';
    if (leadingQuote) core.remove_prefix(1);
    const bool trailingQuote = core.size() > 1 && core.back() == '"';
    if (trailingQuote) core.remove_suffix(1);
    if (DecodeWord(core, decoded)) {
      decoded = (leadingQuote ? "\"" : "") + decoded + (trailingQuote ? "\"" : "");
      ok = true;
    }
    if (ok) {
      // The blank between two decoded words goes, whether or not either was quoted.
      if (previousDecoded) {
        bool onlyWhite = true;
        for (size_t i = previousEnd; i < out.size(); ++i) onlyWhite = onlyWhite && IsWhite(out[i]);
        if (onlyWhite) out.resize(previousEnd);
      }
      out += decoded;
      previousDecoded = true;
      previousEnd = out.size();
    } else {
      out += word;
      previousDecoded = false;
    }
    word.clear();
  };

  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quote) {
      if (c == quote) {
        quote = 0;
        word += c;
      } else if (IsWhite(c)) {
        finishWord();
        out += c;
      } else {
        word += c;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      word += c;
      continue;
    }
    if (unstructured ? IsWhite(c) : IsSpecial(c)) {
      finishWord();
      out += c;
      continue;
    }
    if (c == '=') {
      if (const size_t n = EncodedWordLength(value.substr(i)); n) {
        finishWord();
        word.assign(value.substr(i, n));
        finishWord();
        i += n - 1;
        continue;
      }
    }
    word += c;
    if (word.size() >= 2047) {
      out += word;
      word.clear();
      previousDecoded = false;
    }
  }
  finishWord();
  return out;
}

bool DecodeAndConvert(std::string_view text, int32_t charset, int32_t encoding, std::string& out) {
  std::string bytes;
  if (!DecodeText(encoding, text, bytes)) return false;
  if (!IsUtf8Charset(charset) && !bytes.empty()) {
    auto converted = CharsetToUtf8(charset, bytes);
    if (converted) bytes = std::move(*converted);
  }
  out = std::move(bytes);
  return true;
}

}  // namespace vigil::mime
