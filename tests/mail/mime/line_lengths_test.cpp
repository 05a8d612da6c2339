// Line lengths and escapes of the encoders as they reach a caller: base64 lines of 72
// characters, quoted-printable soft breaks after 73 characters with blanks at the end
// of a line or of the text escaped, and header values folded once a line holds more
// than 72 characters.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mail/mime/mimepack.h"
#include "mime_fixture.h"

namespace vigil::test {
namespace {

class LineLengthTest : public MimeTest {};

std::string Encode(int32_t encoding, const std::string& input) {
  std::string out(1 << 16, '\0');
  const int32_t n = MimeEncodeTextA(encoding, input.data(), static_cast<int32_t>(input.size()),
                                    out.data(), static_cast<int32_t>(out.size()));
  return n < 0 ? "<fail>" : out.substr(0, static_cast<size_t>(n));
}

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// `text` cut into lines of `width` characters joined by CR LF.
std::string Lines(const std::string& text, size_t width) {
  std::string out;
  for (size_t at = 0; at < text.size(); at += width) {
    if (at) out += "\r\n";
    out += text.substr(at, width);
  }
  return out;
}

// Base64 of 200 'x' bytes: 66 groups "eHh4" and the closing "eHg=", 268 characters.
const std::string kBase64Of200 = Repeat("eHh4", 66) + "eHg=";

// Words `first` to `last` of nine characters each ("word0xxxx word1xxxx ..."), joined by blanks.
std::string Words(int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i) out += (i > first ? " " : "") + std::string("word") + std::to_string(i % 10) + "xxxx";
  return out;
}

// The encoded body of an attachment holding `bytes`, as exported: the lines after the
// attachment's part headers up to the next boundary.
std::string AttachmentBody(const std::string& bytes) {
  const int32_t h = MimeComposeMessageA("a@example.com", "b@example.com", nullptr, "s", "text",
                                        nullptr, MIME_CHARSET_USASCII, MIME_ENCODING_7BIT);
  if (h <= 0) return "<no message>";
  MimeAttachDataA(h, bytes.data(), static_cast<int32_t>(bytes.size()), "data.bin",
                  "application/octet-stream", 0);
  const std::string exported = MimeTest::Export(h);
  MimeDeleteMessage(h);
  const size_t name = exported.find("data.bin");
  const size_t start = exported.find("\r\n\r\n", name == std::string::npos ? 0 : name);
  const size_t end = exported.find("\r\n--", start);
  if (name == std::string::npos || start == std::string::npos || end == std::string::npos) {
    return "<no attachment>";
  }
  return exported.substr(start + 4, end - (start + 4));  // the CR LF before "--" is the boundary's
}

// The exported header line "X-Long" holding `value`, with its continuation lines.
std::string ExportedHeader(const std::string& value) {
  const int32_t h = MimeCreateMessage();
  MimeSetMessageHeaderA(h, "X-Long", value.c_str());
  const std::string text = MimeTest::Export(h);
  MimeDeleteMessage(h);
  const size_t start = text.find("X-Long: ");
  if (start == std::string::npos) return "<none>";
  size_t end = text.find("\r\n", start);
  while (end != std::string::npos && text.compare(end, 3, "\r\n ") == 0) end = text.find("\r\n", end + 2);
  return end == std::string::npos ? text.substr(start) : text.substr(start, end + 2 - start);
}

TEST_F(LineLengthTest, EncodersKeepTheirLineLengthsAndEscapes) {
  struct Case {
    const char* what;
    std::function<std::string()> produce;
    std::string expected;
  };
  const Case cases[] = {
      {"base64 text: lines of 72 characters",
       [] { return Encode(MIME_ENCODING_BASE64, std::string(200, 'x')); }, Lines(kBase64Of200, 72)},
      {"base64 text: 54 bytes fill one line exactly",
       [] { return Encode(MIME_ENCODING_BASE64, std::string(54, 'x')); }, Repeat("eHh4", 18)},
      {"base64 attachment: lines of 72 characters and a final line end",
       [] { return AttachmentBody(std::string(200, 'x')); }, Lines(kBase64Of200, 72) + "\r\n"},
      {"quoted-printable: soft break once a line holds 73 characters",
       [] { return Encode(MIME_ENCODING_QUOTED, std::string(100, 'a')); },
       std::string(73, 'a') + "=\r\n" + std::string(27, 'a')},
      {"quoted-printable: a blank that ends the text is escaped",
       [] { return Encode(MIME_ENCODING_QUOTED, "end "); }, "end=20"},
      {"quoted-printable: a tab that ends the text is escaped",
       [] { return Encode(MIME_ENCODING_QUOTED, "end\t"); }, "end=09"},
      {"quoted-printable: a blank before a line break is escaped",
       [] { return Encode(MIME_ENCODING_QUOTED, "a \r\nb"); }, "a=20=0D=0Ab"},
      {"quoted-printable: a blank before a lone CR is escaped",
       [] { return Encode(MIME_ENCODING_QUOTED, "a \rb"); }, "a=20=0Db"},
      {"quoted-printable: a blank before a bare LF stays (the LF is escaped, the line goes on)",
       [] { return Encode(MIME_ENCODING_QUOTED, "a \nb"); }, "a =0Ab"},
      {"quoted-printable: a blank inside a line stays",
       [] { return Encode(MIME_ENCODING_QUOTED, "a b"); }, "a b"},
      {"header: a value of 71 characters stays on one line",
       [] { return ExportedHeader(std::string(71, 'v')); }, "X-Long: " + std::string(71, 'v') + "\r\n"},
      // Lines of 79 characters (the first blank after 72 ends a line), then the rest.
      {"header: folded at the first blank after 72 characters of a line",
       [] { return ExportedHeader(Words(0, 19)); },
       "X-Long: " + Words(0, 7) + "\r\n " + Words(8, 15) + "\r\n " + Words(16, 19) + "\r\n"},
      {"header: a value without blanks is never broken",
       [] { return ExportedHeader(std::string(150, 'v')); }, "X-Long: " + std::string(150, 'v') + "\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.produce(), c.expected) << c.what;
}

}  // namespace
}  // namespace vigil::test
