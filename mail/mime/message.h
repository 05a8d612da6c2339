#pragma once
// The in-memory MIME message behind a message handle: parts, each with its header
// list and body, and the operations the parser, exporter, attachments and stores
// share. Part 0 is the message itself; parts 1 and up are the body parts of a
// multipart message, in document order.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/mime/frame.h"
#include "mail/mime/header_list.h"

namespace vigil::mime {

constexpr int kMaxParts = 1024;
constexpr int kMaxLevels = 32;      // boundary levels 0..31
constexpr int kRingSize = 128;      // wide strings kept per message
constexpr size_t kMaxLine = 65535;  // parser line buffer (header lines)

// Parse state flags.
constexpr uint32_t kParseAtLineStart = 0x01;
constexpr uint32_t kParseSkipToAlnum = 0x02;
constexpr uint32_t kParseInHeaders = 0x04;
constexpr uint32_t kParseRepeated = 0x20;

struct Part {
  int32_t contentType = 0;
  int32_t charset = 0;
  int32_t encoding = 0;
  std::string body;
  bool attachment = false;
  bool decoded = false;  // body of a QP/base64 text part holds decoded UTF-8
  // Boundary level: for a multipart part that opened a level of its own, that
  // level (ownBoundary delimits its children); otherwise the level of the
  // boundary that delimits the part.
  int32_t level = 0;
  bool ownsLevel = false;
  std::string ownBoundary;
  HeaderList headers;
  int cursor = -1;  // enumeration: index of the header last returned
  int occurrence = 0;
};

struct ExtensionEntry {
  int32_t contentType = 0;  // 0: cleared
  std::string subtype;
  std::string extension;  // with its leading '.'
};

struct Message {
  uint32_t version = 0;
  uint32_t exportOptions = 0;
  bool composed = false;
  uint32_t parseFlags = 0;
  int32_t defaultCharset = 10;
  int32_t defaultEncoding = 2;
  std::array<std::optional<std::string>, kMaxLevels> boundaries;
  int32_t currentLevel = 0;
  int32_t deepestLevel = 0;
  std::array<std::u16string, kRingSize> ring;
  int ringPos = 0;
  std::vector<std::unique_ptr<Part>> parts;
  int current = 0;
  std::string dateText;
  std::string line;            // parser line buffer
  bool lineContinued = false;  // the line buffer holds the tail of a flushed body line
  Header* lastHeader = nullptr;
  std::vector<ExtensionEntry> extensions;
  std::array<std::string, 128> attachNamesA;
  std::array<std::u16string, 128> attachNamesW;
};

// The MIME frame of this build (handles, lock, last error).
vigil::mail::Frame& MimeFrame();
inline void SetError(uint32_t code) { MimeFrame().SetLastError(code); }

// Handle lookup; null after setting QZ_ERROR_INVALID_HANDLE.
Message* FindMessage(int32_t handle);
// The current part; null after setting QZ_ERROR_INVALID_MESSAGE_PART.
Part* CurrentPart(Message* m);
// Keeps a wide copy in the message's ring and returns it.
const char16_t* RingString(Message* m, std::u16string text);

// Runs `f` with part `index` selected, restoring the current part afterwards.
template <typename F>
auto WithPart(Message* m, int index, F&& f) {
  const int saved = m->current;
  m->current = index;
  auto result = f();
  if (saved < static_cast<int>(m->parts.size())) m->current = saved;
  return result;
}

// Creates a part (the new current part); its index or -1.
int32_t AddPart(Message* m);
// Removes every part and state but the export options; defaults become 0.
void ClearMessage(Message* m);
// Sets a header on the current part (names normalised, handlers run, values
// needing it stored as encoded words). 1 or 0.
int32_t SetHeader(Message* m, std::string_view name, const char* value);
// First header of a part with the name (ignoring case); null when none.
Header* FindHeader(Part* p, std::string_view name);
// The decoded value of a header (made on first read).
const std::string& DecodedValue(Header* h);
// Decoded value of a header of a part, or nullopt.
std::optional<std::string> HeaderValue(Part* p, std::string_view name);
// Gives the current part the text type with an encoding and a character set
// (0: the message's defaults): 1, -1 for a bad charset or encoding.
int32_t SetTextType(Message* m, int32_t encoding, int32_t charset);
// A new boundary text for the message.
std::string MakeBoundary(Message* m);
// Decodes the body of a QP/base64 text part held encoded.
void DecodeBodyOnDemand(Part* p);
// Appends bytes to the body of a part, inserting CR before a bare LF.
void AppendBody(Part* p, std::string_view bytes);
// Name normalisation of header names: white space, trailing colons, case.
std::optional<std::string> NormalizeHeaderName(std::string_view name);
// The attached file name of a part (Content-Disposition filename or
// Content-Type name, continuations joined), or nullopt.
std::optional<std::string> AttachedFileName(Part* p);

}  // namespace vigil::mime
