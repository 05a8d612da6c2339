// Interoperability with an independent implementation: Python's email package
// (/usr/bin/python3, tests/mail/mime/interop.py) parses what mimepack composes,
// and mimepack parses what Python composes, to the same parts and content.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "mail/mime/mimepack.h"
#include "mime_fixture.h"
#include "tests/support/test_support.h"

namespace vigil::test {
namespace {

// Checks the library against Python's email package in both directions, reducing each message to
// the same JSON form: three headers, and for each part its type, file name and content in base64.
// This function runs the Python script and returns what it prints, ParseJson turns that into a
// value, and Describe builds the matching value from the library's own calls. The tests then
// compare the values whole, so a change to the form must be made in Describe and in the script
// together. Messages pass between the two sides as files in the test's temporary directory.
std::string RunPeer(const std::string& args) {
  const std::string command =
      "/usr/bin/python3 '" + RequireEnv("VIGIL_SOURCE_DIR") + "/tests/mail/mime/interop.py' " + args;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // The output is read to its end before the pipe is closed, so the script can't block on a full
  // pipe. A nonzero exit is recorded as a failure, but what was printed is still returned.
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  std::string errors;
  Json::CharReaderBuilder builder;
  std::istringstream in(text);
  // Non-fatal on purpose of the return type: the fatal checks return without a value and can't be
  // used in a function that has to give one back.
  EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << errors << text;
  return value;
}

std::string Base64(const std::string& bytes) {
  // Base64 makes 4 characters of 3 bytes, and the encoder may add line ends. Twice the size covers
  // both, and the 16 more cover very short input.
  std::string out(bytes.size() * 2 + 16, '\0');
  if (bytes.empty()) return "";
  const int32_t n = MimeEncodeTextA(MIME_ENCODING_BASE64, bytes.data(), static_cast<int32_t>(bytes.size()),
                                    out.data(), static_cast<int32_t>(out.size()));
  // A failed call leaves an empty string. The line ends are then removed, so that the result
  // doesn't depend on where the encoder breaks its lines.
  out.resize(n > 0 ? n : 0);
  std::string compact;
  for (char c : out)
    if (c != '\r' && c != '\n') compact += c;
  return compact;
}

std::string Lower(std::string s) {
  // The cast matters because tolower is undefined for negative values, which bytes above 0x7F
  // would be with a signed char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class InteropTest : public MimeTest {
 protected:
  // mimepack's description of a message, in the form interop.py prints.
  Json::Value Describe(int32_t h) {
    Json::Value result;
    for (const char* name : {"Subject", "From", "To"}) {
      const std::string v = Header(h, 0, name);
      // The fixture marks a missing header with a text of its own, which becomes an empty string
      // for the comparison.
      result["headers"][name] = v == "<none>" ? "" : v;
    }
    Json::Value parts(Json::arrayValue);
    const int32_t count = MimeGetMessagePartCount(h);
    for (int32_t i = 0; i < count; ++i) {
      Json::Value part;
      std::string type = Header(h, i, "Content-Type");
      // A part without the header counts as text/plain. Otherwise the parameters are cut off:
      // "Text/HTML; charset=utf-8" becomes text/html.
      type = type == "<none>" ? "text/plain" : Lower(type.substr(0, type.find(';')));
      while (!type.empty() && type.back() == ' ') type.pop_back();
      part["type"] = type;
      // The file name, length and extraction calls take no part number and work on the current
      // part, so it has to be selected first.
      MimeSetMessagePart(h, i);
      char name[512] = "";
      if (MimeGetAttachedFileNameA(h, name, sizeof name) != 1) name[0] = '\0';
      part["filename"] = name;
      std::string data;
      if (type.rfind("multipart/", 0) == 0) {
        data.clear();
      } else if (type.rfind("text/", 0) == 0 && !*name) {
        // Carriage returns are left out, so the text compares equal whichever line ends it
        // travelled with.
        for (char c : Text(h, i))
          if (c != '\r') data += c;
        data = Base64(data);
      } else {
        MimeSetMessagePart(h, i);
        // An empty part is never extracted, and its data stays an empty string. The same file name
        // serves for each part, as the content is read back at once.
        if (MimeGetContentLength(h) > 0) {
          EXPECT_EQ(MimeExtractFileA(h, dir.File("part").c_str()), 1) << i;
          std::string bytes = ReadFileBytes(dir.File("part"));
          if (type.rfind("text/", 0) == 0) {
            // Line ends of text are the transport's.
            std::string lf;
            // Drops a carriage return only when a line feed follows; one standing alone is content
            // and stays.
            for (size_t k = 0; k < bytes.size(); ++k)
              if (!(bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n')) lf += bytes[k];
            bytes = lf;
          }
          data = Base64(bytes);
        }
      }
      part["data"] = data;
      parts.append(part);
    }
    // The loop has moved the current part, so the first one is selected again for the caller.
    MimeSetMessagePart(h, 0);
    result["parts"] = parts;
    return result;
  }
  TempDir dir;
};

TEST_F(InteropTest, MessagesComposedByPythonParseToTheSameContent) {
  const Json::Value names = ParseJson(RunPeer("compose '" + dir.Path() + "'"));
  // Without a lower limit an empty list would let the loop pass with nothing checked.
  ASSERT_GE(names.size(), 9u);
  for (const auto& name : names) {
    const std::string file = dir.File(name.asString() + ".eml");
    const Json::Value expected = ParseJson(RunPeer("describe '" + file + "'"));
    const int32_t h = MimeCreateMessageExA(MIME_IMPORT_FILE, 0, file.c_str(), 0);
    ASSERT_NE(h, -1) << name;
    EXPECT_EQ(Describe(h), expected) << name.asString() << "\n" << ReadFileBytes(file);
    // Fed one byte at a time, the parser gives the same message.
    const int32_t bytes = ImportInPieces(ReadFileBytes(file), 1);
    EXPECT_EQ(Describe(bytes), expected) << name.asString();
  }
}

TEST_F(InteropTest, MessagesComposedByMimepackParseInPython) {
  std::string binary;
  // The i / 7 term shifts the sequence, so it doesn't repeat every 256 bytes as i * 31 alone
  // would.
  for (int i = 0; i < 7000; ++i) binary += static_cast<char>((i * 31 + i / 7) & 0xFF);
  WriteFileBytes(dir.File("report.pdf"), binary);
  WriteFileBytes(dir.File("notes r\xC3\xA9sum\xC3\xA9.csv"), "a,b\r\n1,2\r\n");

  struct Sample {
    const char* name;
    int32_t charset;
    int32_t encoding;
    const char* html;
    bool attach;
  };
  const Sample samples[] = {
      {"plain-utf8", MIME_CHARSET_UTF8, MIME_ENCODING_8BIT, nullptr, false},
      {"plain-latin1-qp", MIME_CHARSET_ISO8859_1, MIME_ENCODING_QUOTED, nullptr, false},
      {"plain-koi8-base64", MIME_CHARSET_KOI8R, MIME_ENCODING_BASE64, nullptr, false},
      {"alternative", MIME_CHARSET_UTF8, MIME_ENCODING_QUOTED, "<p>caf\xC3\xA9 <b>bold</b></p>", false},
      {"alternative-attachments", MIME_CHARSET_UTF8, MIME_ENCODING_BASE64, "<p>html</p>", true},
      {"plain-attachments", MIME_CHARSET_BIG5, MIME_ENCODING_QUOTED, nullptr, true},
  };
  for (const auto& s : samples) {
    // The subject and text must fit the sample's character set, so Cyrillic goes with koi8-r and
    // Chinese with big5.
    const bool cyrillic = s.charset == MIME_CHARSET_KOI8R;
    const bool chinese = s.charset == MIME_CHARSET_BIG5;
    const std::string subject = cyrillic  ? "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 report"
                                : chinese ? "\xE4\xB8\xAD\xE6\x96\x87 report"
                                          : "Caf\xC3\xA9 report for " + std::string(s.name);
    // The text holds cases that are easily damaged in transport: an equals sign, a blank at the
    // end of a line, a line of 120 characters and a line that starts with From.
    std::string text = subject + "\nsecond line with = sign and trailing space \n";
    text += std::string(120, 'x') + "\nFrom the start of a line\n";
    const int32_t h = MimeComposeMessageA("Operator <op@example.com>", "to@example.com, \"Doe, J\" <j@example.com>",
                                          nullptr, subject.c_str(), text.c_str(), s.html, s.charset, s.encoding);
    ASSERT_NE(h, -1) << s.name;
    if (s.attach) {
      ASSERT_EQ(MimeAttachFileA(h, dir.File("report.pdf").c_str(), 0), 1);
      ASSERT_EQ(MimeAttachFileA(h, dir.File("notes r\xC3\xA9sum\xC3\xA9.csv").c_str(), MIME_ATTACH_QUOTED), 1);
      ASSERT_EQ(MimeAttachDataA(h, binary.data(), 999, "raw.bin", nullptr, MIME_ATTACH_UUCODE), 1);
    }
    const std::string file = dir.File(std::string(s.name) + ".eml");
    ASSERT_EQ(MimeExportMessageA(h, file.c_str()), 1);
    const Json::Value python = ParseJson(RunPeer("describe '" + file + "'"));
    Json::Value ours = Describe(h);
    // The library must read its own export back to the same description before the comparison with
    // Python counts for anything.
    EXPECT_EQ(Describe(MimeCreateMessageExA(MIME_IMPORT_FILE, 0, file.c_str(), 0)), ours) << s.name;
    if (s.attach) {
      // Python has no uuencode codec for get_payload(decode=True) of modern policies.
      for (auto& part : ours["parts"])
        if (part["filename"].asString() == "raw.bin") part["data"] = "";
      Json::Value filtered = python;
      for (auto& part : filtered["parts"])
        if (part["filename"].asString() == "raw.bin") part["data"] = "";
      EXPECT_EQ(ours, filtered) << s.name << "\n" << ReadFileBytes(file);
    } else {
      EXPECT_EQ(ours, python) << s.name << "\n" << ReadFileBytes(file);
    }
    // Compares with the original subject too, since the check above shows only that both sides
    // agree with each other.
    EXPECT_EQ(python["headers"]["Subject"].asString(), subject) << s.name;
  }
}

}  // namespace
}  // namespace vigil::test
