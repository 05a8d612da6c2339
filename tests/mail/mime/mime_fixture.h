#pragma once
// Test helpers for the exported mimepack interface: a fixture that initialises
// the library, and short forms of export, import and header reads.
#include <gtest/gtest.h>

#include <string>

#include "mail/mime/mimepack.h"

namespace vigil::test {

class MimeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MimeInitializeA(nullptr, nullptr), 1); }
  void TearDown() override { MimeUninitialize(); }

 public:
  // The message rendered to memory with `options`.
  static std::string Export(int32_t h, uint32_t options = MIME_OPTION_DEFAULT) {
    uint32_t size = 0;
    EXPECT_EQ(MimeGetMessageSize(h, options, &size), 1);
    std::string text(size + 1, '\0');
    uint32_t capacity = size + 1;
    EXPECT_EQ(MimeExportMessageExA(h, MIME_EXPORT_MEMORY, options, text.data(), &capacity), 1);
    text.resize(capacity);
    return text;
  }

  // A new message parsed from `text` (one call).
  static int32_t Import(const std::string& text) {
    return MimeCreateMessageExA(MIME_IMPORT_MEMORY, 0, text.data(), static_cast<uint32_t>(text.size()));
  }

  // A new message parsed from `text` fed `chunk` bytes per call (a last line
  // without a line break stays in the parser).
  static int32_t ImportInPieces(const std::string& text, size_t chunk) {
    const int32_t h = MimeCreateMessage();
    MimeResetMessage(h);
    for (size_t i = 0; i < text.size(); i += chunk) {
      const size_t n = std::min(chunk, text.size() - i);
      if (!MimeParseBufferA(h, text.data() + i, static_cast<int32_t>(n))) return -1;
    }
    MimeSetMessagePart(h, 0);
    return h;
  }

  // Decoded header of a part, or "<none>".
  static std::string Header(int32_t h, int part, const char* name) {
    char value[4096];
    const int32_t n = MimeGetMessageHeaderExA(h, part, name, value, sizeof value, 0);
    return n > 0 ? std::string(value, n) : std::string("<none>");
  }

  // The text of a part (decoded when it is a QP or base64 text part).
  static std::string Text(int32_t h, int part) {
    MimeSetMessagePart(h, part);
    const int32_t length = MimeGetContentLength(h);
    if (length <= 0) return {};
    std::string text(length + 1, '\0');
    const int32_t n = MimeGetMessageTextA(h, 0, text.data(), length + 1);
    text.resize(n > 0 ? n : 0);
    return text;
  }
};

}  // namespace vigil::test
