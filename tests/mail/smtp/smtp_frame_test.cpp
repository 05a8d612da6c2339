// The library frame of mailsend (last error, error texts, initialisation count, handles)
// and the current-date text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "mailsend.h"
#include "mailsend_fixture.h"
#include "scripted_server.h"
#include "tests/mail/address_space_limit.h"

namespace vigil::test {
namespace {

// Exercises the parts of the library that need little or no SMTP traffic: last error, error texts,
// initialisation count, date text and failed allocations. These tests do not use the MailsendTest
// fixture, so each one that needs the library initialised does it itself and must balance its own
// calls. Failures are checked in two steps, first the return value and then the code left in
// SmtpGetLastError.
TEST(FrameTest, LastErrorKeepsCodesAndWidensSmallNumbers) {
  const struct {
    uint32_t set;
    uint32_t stored;
  } cases[] = {
      {5, 0x80040005U},
      {0xFFFF, 0x8004FFFFU},
      {0x80042736U, 0x80042736U},
      {0x10000, 0x10000},
      {0, 0},
  };
  // A non-zero value that fits in 16 bits gains 0x80040000, so 5 becomes 0x80040005. 0x10000 is
  // the first value kept as it is, and 0 stays 0 to mean no error.
  for (const auto& c : cases) {
    SmtpSetLastError(c.set);
    EXPECT_EQ(SmtpGetLastError(), c.stored) << std::hex << c.set;
  }
}

TEST(FrameTest, ErrorStrings) {
  const std::string handleText = "Invalid handle passed to function";
  char text[64];
  // The filler shows up in the comparison if the call writes no terminator.
  std::memset(text, '#', sizeof text);
  // With no buffer the call returns the length of the whole text, without the terminator.
  EXPECT_EQ(SmtpGetErrorStringA(QZ_ERROR_INVALID_HANDLE, nullptr, 0),
            static_cast<int32_t>(handleText.size()));
  // A size of 8 holds seven characters and the terminator.
  EXPECT_EQ(SmtpGetErrorStringA(QZ_ERROR_INVALID_HANDLE, text, 8), 7);
  EXPECT_STREQ(text, handleText.substr(0, 7).c_str());
  SmtpSetLastError(0);
  EXPECT_EQ(SmtpGetErrorStringA(0, text, sizeof text), 0);  // no code and no last error
  // Code 0 asks for the text of the last error, so the same call now finds one.
  SmtpSetLastError(QZ_ERROR_INVALID_HANDLE);
  EXPECT_EQ(SmtpGetErrorStringA(0, text, sizeof text), static_cast<int32_t>(handleText.size()));
  EXPECT_EQ(text, handleText);
  std::memset(text, '#', sizeof text);
  EXPECT_EQ(SmtpGetErrorStringA(0x8004FFF0U, text, sizeof text), 0);  // a code without text
  EXPECT_STREQ(text, "");
  char16_t wide[8];
  EXPECT_EQ(SmtpGetErrorStringW(QZ_ERROR_INVALID_HANDLE, wide, 8), 7);
  EXPECT_EQ(std::u16string(wide), u"Invalid");
}

// The text is cut to the buffer first; the blanks the cut leaves at its end go.
TEST(FrameTest, ErrorStringsAreCutBeforeTrailingBlanksGo) {
  const struct {
    int32_t size;
    std::string text;
  } cases[] = {{8, "Invalid"}, {9, "Invalid"}, {16, "Invalid handle"}, {17, "Invalid handle p"},
               {64, "Invalid handle passed to function"}};
  // Size 9 leaves room for "Invalid " with its blank, which is then dropped, so the result is 7
  // characters, not 8. Size 17 ends on the "p" and keeps all 16.
  for (const auto& c : cases) {
    char text[64];
    EXPECT_EQ(SmtpGetErrorStringA(QZ_ERROR_INVALID_HANDLE, text, c.size),
              static_cast<int32_t>(c.text.size()))
        << c.size;
    EXPECT_EQ(text, c.text) << c.size;
    char16_t wide[64];
    EXPECT_EQ(SmtpGetErrorStringW(QZ_ERROR_INVALID_HANDLE, wide, c.size),
              static_cast<int32_t>(c.text.size()))
        << c.size;
    EXPECT_EQ(std::u16string(wide), std::u16string(c.text.begin(), c.text.end())) << c.size;
  }
}

TEST(FrameTest, InitialisationRecords) {
  INITDATAW narrowSized{};
  // The size of the A record is refused by the W form. This failed call does not count as an
  // initialisation.
  narrowSized.dwSize = sizeof(INITDATAA);
  EXPECT_EQ(SmtpInitializeW(u"", &narrowSized), 0);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_PARAMETER);

  // The call succeeds but leaves the record untouched, which the zero version shows.
  INITDATAW ignored{};  // dwSize 0: no record
  ASSERT_EQ(SmtpInitializeW(u"key", &ignored), 1);
  EXPECT_EQ(ignored.dwVersionMajor, 0u);

  INITDATAW wide{};
  wide.dwSize = sizeof wide;
  ASSERT_EQ(SmtpInitializeW(nullptr, &wide), 1);
  EXPECT_EQ(wide.dwVersionMajor, 11u);
  EXPECT_EQ(wide.dwVersionMinor, 0u);
  EXPECT_EQ(wide.dwVersionBuild, 2215u);
  EXPECT_EQ(std::u16string(wide.szDescription), u"Wirecraft Simple Mail Transfer Protocol Library");
  // Two calls, for the two initialisations above that succeeded.
  SmtpUninitialize();
  SmtpUninitialize();
}

TEST(FrameTest, TheLastUninitialisationReleasesEverySession) {
  ScriptedServer server(Responder([](const std::string& l) { return BasicAnswer(l, ""); }));
  ASSERT_EQ(SmtpInitializeA(nullptr, nullptr), 1);
  // A second initialisation only raises the count, so the session must outlive the first
  // uninitialisation.
  ASSERT_EQ(SmtpInitializeA(nullptr, nullptr), 1);
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  // Handles are expected within a range of 256 values.
  EXPECT_GE(h, 0x1000);
  EXPECT_LE(h, 0x10FF);
  SmtpUninitialize();
  EXPECT_EQ(SmtpIsConnected(h), 1);  // one initialisation is left
  SmtpUninitialize();
  EXPECT_EQ(SmtpIsConnected(h), 0);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_HANDLE);
  SmtpUninitialize();  // changes nothing
  // The server is still listening, so the refusal comes from the missing initialisation, as the
  // error code confirms.
  EXPECT_EQ(SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr),
            INVALID_CLIENT);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_NETWORK_NOT_INITIALIZED);
}

// The zone is the offset from UTC with daylight saving, as a sign and hours and minutes.
TEST(FrameTest, CurrentDateCarriesTheLocalZone) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv.
  const std::string previous = saved ? saved : "";
  const struct {
    const char* tz;
    const char* zone;
  } cases[] = {
      {"IST-5:30", " +0530"},
      {"BRT3", " -0300"},
      {"UTC0", " +0000"},
  };
  // POSIX TZ values count hours west of UTC as positive, so the signs turn round: "IST-5:30" is
  // +0530 and "BRT3" is -0300.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    ::setenv("TZ", c.tz, 1);
    ::tzset();
    char date[64];
    const int32_t length = SmtpGetCurrentDateA(date, sizeof date);
    // The zone takes six characters, a blank, a sign and four digits; the check keeps the
    // subtraction below from going under zero.
    ASSERT_GT(length, 6);
    EXPECT_EQ(std::string(date).substr(static_cast<size_t>(length) - 6), c.zone) << date;
    // The text starts with a three-letter weekday and a comma.
    EXPECT_EQ(date[3], ',');
  }
  char small[5];
  // A short buffer gets a cut text: four characters and the terminator.
  EXPECT_EQ(SmtpGetCurrentDateA(small, sizeof small), 4);
  EXPECT_EQ(SmtpGetCurrentDateA(nullptr, 10), -1);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_PARAMETER);
  // A TZ that was unset must be unset again, since an empty value is not the same as none.
  if (saved) {
    ::setenv("TZ", previous.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

// An exception inside an export (a failed allocation for the buffer size a caller
// claims) becomes QZ_ERROR_OUT_OF_MEMORY and the export's failure value.
TEST(FrameDeathTest, FailedAllocationBecomesOutOfMemory) {
  // Static, so the lambdas can use it without capturing. It is far smaller than the size claimed
  // below, which is there only to provoke the huge allocation.
  static char16_t out[64];
  constexpr int32_t kHuge = INT32_MAX;
  const struct {
    const char* name;
    std::function<int32_t()> call;
    int32_t failure;
  } cases[] = {
      {"SmtpGetResultStringW", [] { return SmtpGetResultStringW(INVALID_CLIENT, out, kHuge); }, 0},
      {"SmtpExpandAddressW",
       [] { return SmtpExpandAddressW(INVALID_CLIENT, u"a@b.example", out, kHuge); }, -1},
      {"SmtpGetCurrentDateW", [] { return SmtpGetCurrentDateW(out, kHuge); }, -1},
  };
  // Each case runs in a child process, so the address space limit and the initialisation never
  // reach the other tests. Exit code 4 means that this preparation failed, before the export was
  // called.
  for (const auto& c : cases) {
    // Exit 0: failure value and error as expected; 2: wrong result; 3: wrong error.
    EXPECT_EXIT(
        {
          if (!LimitAddressSpace() || SmtpInitializeA(nullptr, nullptr) != 1) std::_Exit(4);
          if (c.call() != c.failure) std::_Exit(2);
          std::_Exit(SmtpGetLastError() == QZ_ERROR_OUT_OF_MEMORY ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "")
        << c.name;
  }
}

}  // namespace
}  // namespace vigil::test
