// Mutation fuzzing of the parser and the decoders under AddressSanitizer and
// UndefinedBehaviorSanitizer. The corpus is generated from a fixed seed, so every
// run feeds the same inputs; a crash or sanitizer report fails the test, and so
// does a message that parses differently in one call and in random pieces.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mail/mime/mime_api.h"
#include "tests/support/test_support.h"

namespace vigil::test {
namespace {

namespace mime = vigil::mime;

const char* const kSeeds[] = {
    "From: \"J\xC3\xB6rg\" <j@example.com>\r\nTo: a@x.com, \"Doe, J\" <j@y.com>\r\n"
    "Subject: =?utf-8?B?w6nDqQ==?= =?iso-8859-1?Q?caf=E9?=\r\nDate: Sat, 01 Jan 2000 12:00:00 +0100\r\n"
    "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"OUT\"\r\n\r\npre\r\n"
    "--OUT\r\nContent-Type: multipart/alternative; boundary=\"IN\"\r\n\r\n"
    "--IN\r\nContent-Type: text/plain; charset=koi8-r\r\nContent-Transfer-Encoding: base64\r\n\r\n8NLJ18XU\r\n"
    "--IN\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
    "<p>caf=C3=A9 soft=\r\nbreak</p>\r\n--IN--\r\n"
    "--OUT\r\nContent-Type: application/octet-stream; name=\"a.bin\"\r\nContent-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment; filename*0=\"a\"; filename*1=\".bin\"\r\n\r\nAAECAwQFBgc=\r\n"
    "--OUT\r\nContent-Type: text/plain; name=\"u.txt\"\r\nContent-Disposition: attachment; filename=\"u.txt\"\r\n\r\n"
    "begin 644 u.txt\r\n#86)C\r\n`\r\nend\r\n--OUT--\r\nepilogue\r\n",
    "Received: a\r\n\tb\r\nReceived: c\r\nSubject: folded\r\n  line\r\n\r\nbody\nbare lf\n",
    "Content-Type: multipart/related; boundary=x\r\n\r\n--x\r\n\r\n--x\r\nContent-Type: multipart/mixed; "
    "boundary=y\r\n\r\n--y\r\n\r\nz\r\n--y--\r\n--x--\r\n",
};

const char* const kTokens[] = {"--", "--OUT", "--IN--", "\r\n", "\n", "\r\n\r\n", "=?", "?=", "?B?", "?Q?", "\"",
                               ";", "=", ":", " ", "\t", "begin 644 ", "boundary=", "charset=", "name*0*=",
                               "%", "'", "<", ">", "(", ")", "@", "From ", "\x01\x01\x01\x01\x01", "=\r\n"};

// A multipart nested past the last boundary level, so that mutations reach the
// level limit of the parser and of export.
std::string DeepSeed() {
  std::string s = "Content-Type: multipart/mixed; boundary=\"L0\"\r\n\r\n";
  for (int i = 1; i <= 34; ++i)
    s += "--L" + std::to_string(i - 1) + "\r\nContent-Type: multipart/mixed; boundary=\"L" + std::to_string(i) +
         "\"\r\n\r\n";
  s += "--L34\r\nContent-Type: text/plain\r\n\r\ndeep\r\n--L34--\r\n--L1--\r\n--L0\r\n\r\nlast\r\n--L0--\r\n";
  return s;
}

std::string Mutate(std::string s, std::mt19937& rng) {
  std::uniform_int_distribution<int> op(0, 6);
  const int steps = 1 + static_cast<int>(rng() % 8);
  for (int k = 0; k < steps; ++k) {
    const size_t pos = s.empty() ? 0 : rng() % s.size();
    switch (op(rng)) {
      case 0:  // flip a byte
        if (!s.empty()) s[pos] = static_cast<char>(rng());
        break;
      case 1:  // insert a token
        s.insert(pos, kTokens[rng() % std::size(kTokens)]);
        break;
      case 2:  // delete a range
        if (!s.empty()) s.erase(pos, 1 + rng() % 32);
        break;
      case 3:  // duplicate a range
        if (!s.empty()) s.insert(pos, s.substr(rng() % s.size(), 1 + rng() % 64));
        break;
      case 4:  // truncate
        s.resize(pos);
        break;
      case 5:  // a long run without line breaks
        s.insert(pos, std::string(rng() % 4 ? 1 + rng() % 2000 : 65530 + rng() % 16, static_cast<char>('A' + rng() % 26)));
        break;
      case 6:  // a NUL or high byte
        s.insert(pos, 1, static_cast<char>(rng() % 2 ? 0 : 0xFF));
        break;
    }
  }
  return s;
}

// The message as export writes it with every header in stored order; empty when
// it cannot be exported.
std::string Render(int32_t h) {
  char* block = nullptr;
  uint32_t size = 0;
  if (mime::ExportMessageExA(h, MIME_EXPORT_HGLOBAL, MIME_OPTION_ALLHEADERS | MIME_OPTION_KEEPORDER, &block, &size) != 1)
    return std::string();
  std::string text(block, size);
  free(block);
  return text;
}

// Runs every reader of the library over one message text.
void Exercise(const std::string& text, std::mt19937& rng, const TempDir& dir) {
  const int32_t h = mime::CreateMessage();
  ASSERT_NE(h, -1);
  mime::ImportMessageExA(h, MIME_IMPORT_MEMORY, 0, text.data(), static_cast<uint32_t>(text.size()));
  // The same text in random pieces.
  const int32_t pieces = mime::CreateMessage();
  mime::ResetMessage(pieces);
  bool piecesParsed = true;
  for (size_t i = 0; i < text.size() && piecesParsed;) {
    const size_t n = std::min<size_t>(1 + rng() % 97, text.size() - i);
    piecesParsed = mime::ParseBufferA(pieces, text.data() + i, static_cast<int32_t>(n)) == 1;
    i += n;
  }
  // The parser keeps its state between calls, so the same text parsed in one call
  // and in random pieces gives the same message.
  const int32_t whole = mime::CreateMessage();
  mime::ResetMessage(whole);
  const bool wholeParsed = mime::ParseBufferA(whole, text.data(), static_cast<int32_t>(text.size())) == 1;
  EXPECT_EQ(piecesParsed, wholeParsed);
  if (wholeParsed && piecesParsed) {
    // A final line break takes a last line that has none, in both.
    mime::ParseBufferA(whole, "\n", 1);
    mime::ParseBufferA(pieces, "\n", 1);
    EXPECT_EQ(Render(pieces), Render(whole));
  }
  mime::DeleteMessage(whole);
  for (int32_t m : {h, pieces}) {
    const int32_t count = mime::GetMessagePartCount(m);
    for (int32_t p = 0; p < count; ++p) {
      mime::SetMessagePart(m, p);
      char buffer[512];
      mime::GetMessageTextA(m, 0, buffer, sizeof buffer);
      mime::GetContentLength(m);
      mime::GetAttachedFileNameA(m, buffer, sizeof buffer);
      for (int32_t r = mime::GetFirstMessageHeaderA(m, buffer, 128, buffer + 128, 384); r == 1;
           r = mime::GetNextMessageHeaderA(m, buffer, 128, buffer + 128, 384)) {
      }
      mime::GetMessageBoundaryA(m);
    }
    mime::SetMessagePart(m, 0);
    char address[256];
    mime::GetMessageSenderA(m, address, sizeof address);
    int32_t size = 0;
    mime::EnumMessageRecipientsA(m, nullptr, nullptr, &size);
    mime::GetMessageDateA(m, 0);
    const char* names[8];
    mime::EnumAttachmentsA(m, names, 8);
    if (rng() % 8 == 0) mime::ExtractAllFilesA(m, dir.Path().c_str(), 0);
    uint32_t length = 0;
    if (mime::GetMessageSize(m, MIME_OPTION_ALLHEADERS, &length) == 1) {
      char* block = nullptr;
      if (mime::ExportMessageExA(m, MIME_EXPORT_HGLOBAL, MIME_OPTION_ALLHEADERS, &block, nullptr) == 1) {
        const int32_t again = mime::CreateMessageExA(MIME_IMPORT_MEMORY, 0, block, length);
        if (again != -1) {
          // What export writes reads back as a message that exports the same way.
          const std::string first = Render(again);
          const int32_t third = mime::CreateMessageExA(MIME_IMPORT_MEMORY, 0, first.data(), static_cast<uint32_t>(first.size()));
          if (third != -1) {
            EXPECT_EQ(Render(third), first);
            mime::DeleteMessage(third);
          }
          mime::DeleteMessage(again);
        }
        free(block);
      }
    }
    mime::DeleteMessage(m);
  }
  // Decoders and parsers of single values.
  const std::string head = text.substr(0, 4000);
  std::string out(head.size() * 4 + 16, '\0');
  for (int32_t encoding : {MIME_ENCODING_QUOTED, MIME_ENCODING_BASE64})
    mime::DecodeTextExA(MIME_CHARSET_KOI8R, encoding, 0, head.c_str(), -1, out.data(), static_cast<int32_t>(out.size()));
  int32_t seconds, bias;
  mime::ParseDateA(head.substr(0, 200).c_str(), 0, &seconds, &bias);
  char address[64];
  mime::ParseAddressA(head.substr(0, 300).c_str(), "example.com", address, sizeof address);
}

// Handles are looked up by subtracting the handle base; values at the ends of the
// 32-bit range must be refused without signed overflow (the sanitizer halts on it).
TEST(MimeParseFuzz, HandlesAtTheEndsOfTheRangeAreRefused) {
  ASSERT_EQ(mime::InitializeA(nullptr, nullptr), 1);
  for (const int32_t handle : {INT32_MIN, INT32_MIN + 1, INT32_MAX, -1}) {
    EXPECT_EQ(mime::GetMessagePartCount(handle), -1) << handle;
    EXPECT_EQ(mime::GetLastError(), QZ_ERROR_INVALID_HANDLE);
    EXPECT_EQ(mime::AttachThread(handle, 0), 0xFFFFFFFFU) << handle;
    EXPECT_EQ(mime::GetStoredMessageCount(handle, nullptr), -1) << handle;
    EXPECT_EQ(mime::GetLastError(), QZ_ERROR_INVALID_HANDLE);
  }
  mime::Uninitialize();
}

// Any zone bias formats without overflow, down to INT32_MIN: the zone is the
// sign and |bias| / 3600, (|bias| mod 3600) / 60.
TEST(MimeParseFuzz, DatesFormatForEveryBias) {
  const struct {
    int32_t bias;
    const char* zone;
  } cases[] = {{INT32_MIN, " +59652314"}, {INT32_MIN + 1, " +59652314"}, {INT32_MAX, " -59652314"},
               {-28800, " +0800"}, {0, " +0000"}, {18000, " -0500"}};
  for (const auto& c : cases) {
    char text[64];
    ASSERT_NE(mime::FormatDateA(946728000, c.bias, text, sizeof text), nullptr) << c.bias;
    const std::string date(text);
    EXPECT_EQ(date.substr(date.rfind(' ')), c.zone) << c.bias;
  }
  char text[64];
  mime::FormatDateA(946728000, -28800, text, sizeof text);
  EXPECT_STREQ(text, "Sat, 01 Jan 2000 20:00:00 +0800");
}

TEST(MimeParseFuzz, MutatedMessagesNeverBreakTheLibrary) {
  ASSERT_EQ(mime::InitializeA(nullptr, nullptr), 1);
  TempDir dir;
  std::mt19937 rng(20240607);
  int runs = 0;
  std::vector<std::string> seeds(std::begin(kSeeds), std::end(kSeeds));
  seeds.push_back(DeepSeed());
  for (const std::string& seed : seeds) {
    std::string current = seed;
    for (int i = 0; i < 400; ++i, ++runs) {
      const std::string mutant = Mutate(i % 5 == 0 ? seed : current, rng);
      Exercise(mutant, rng, dir);
      if (mutant.size() < 200000) current = mutant;
    }
  }
  // Stores read arbitrary files: mutated mailboxes and native stores.
  for (int i = 0; i < 200; ++i, ++runs) {
    const std::string body = Mutate(kSeeds[i % std::size(kSeeds)], rng);
    const std::string file = dir.File("store");
    WriteFileBytes(file, (i % 2 ? "From a@b.c  Sat Jan  1 12:00:00 2000\r\n" : "\x01\x01\x01\x01\x01\r\n") + body);
    const int32_t s = mime::OpenMessageStoreA(file.c_str(), MIME_STORAGE_WRITE);
    if (s == -1) continue;
    int32_t last = 0;
    mime::GetStoredMessageCount(s, &last);
    for (int32_t n = 1; n <= last; ++n) mime::GetStoredMessage(s, n, 0);
    mime::FindStoredMessageA(s, 1, "Subject", "x", MIME_SEARCH_PARTIAL_MATCH | MIME_SEARCH_DECODE_HEADERS);
    mime::CloseMessageStore(s, 1);
  }
  EXPECT_EQ(runs, 1800);
  mime::Uninitialize();
}

}  // namespace
}  // namespace vigil::test
