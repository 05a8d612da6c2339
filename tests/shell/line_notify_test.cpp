// HTTP notifications: the token file, the form body, and real POSTs to an HTTPS server
// on loopback whose certificate the test's own authority signed.
#include "shell/mail/line_notify.h"
#include "https_peer.h"
#include "shell_fixture.h"
#include "test_ca.h"

#include <json/json.h>
#include <sys/stat.h>

#include <cstdlib>
#include <utility>

namespace vigil {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Keeps the fields in the order sent, duplicates included, so an exact comparison also catches an
// extra field. Text that does not parse, such as the empty string of a missing POST, gives an
// empty list.
Fields ParseForm(const std::string& json) {
  Json::Value root;
  std::string errors;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Fields fields;
  if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors)) return fields;
  for (const Json::Value& pair : root) fields.emplace_back(pair[0].asString(), pair[1].asString());
  return fields;
}

// A token of 40 characters makes every line long enough.
const std::string kToken = "Tk0123456789abcdefghijklmnopqrstuvwxyzAB";

TEST(NotifyTokenFile, FirstLineWithTheKeyDecides) {
  struct Case {
    const char* name;
    std::string file;
    uint16_t key;
    // True once a usable line is found, even if its token cannot be decoded: the row in another
    // encoding expects true with an empty token.
    bool found;
    std::string token;
    int package;
    int sticker;
  };
  const std::string line = "(M05) door 5 \"" + kToken + "\",3,17";
  // Key 5 looks for "(M05)"; 0x8005 has the high bit set and looks for "(L05)" instead. A line
  // needs at least 45 characters without its line end: seven up to the opening quote, 37 of token
  // and the closing quote just reach it, while 36 of token make 44 and fail. The first line with
  // the key decides, so a good one after it is not used. The two numbers count only as a pair: if
  // one is missing or out of range, both defaults stay.
  const std::vector<Case> cases = {
      {"numbers after the quote", line + "\r\n", 5, true, kToken, 3, 17},
      {"without numbers", "(M05) door 5 \"" + kToken + "\"\n", 5, true, kToken, 1, 2},
      {"byte-order mark and other lines first",
       "\xEF\xBB\xBF# tokens\n(M04) x \"" + kToken + "\",9,9\n" + line + "\n", 5, true, kToken, 3,
       17},
      {"message key takes the L line",
       "(M05) x \"" + kToken + "\",3,17\n(L05) y \"" + kToken + "Z\",4,18\n", 0x8005, true,
       kToken + "Z", 4, 18},
      {"no L line for a message key", line + "\n", 0x8005, false, "", 1, 2},
      {"44 characters", "(M05) \"" + kToken.substr(0, 36) + "\"\n", 5, false, "", 1, 2},
      {"45 characters", "(M05) \"" + kToken.substr(0, 37) + "\"\n", 5, true, kToken.substr(0, 37),
       1, 2},
      {"empty token", "(M05) door 5 with a long enough line \"\",3,17\n", 5, false, "", 1, 2},
      {"unusable first line stops the search", "(M05) short\n" + line + "\n", 5, false, "", 1, 2},
      {"a first line in another encoding stops the search too",
       "(M05) \xE9\xE9 \"" + kToken + "\",9,9\n" + line + "\n", 5, true, "", 1, 2},
      {"only one number", "(M05) door 5 \"" + kToken + "\",3\n", 5, true, kToken, 1, 2},
      // Never the low 32 bits (1) of a number beyond them.
      {"a number beyond 32 bits", "(M05) door 5 \"" + kToken + "\",3,4294967297\n", 5, true, kToken, 1, 2},
      {"a number below 32 bits", "(M05) door 5 \"" + kToken + "\",-2147483649,7\n", 5, true, kToken, 1, 2},
      {"no line", "", 5, false, "", 1, 2},
  };
  for (const Case& c : cases) {
    // The caller supplies the defaults 1 and 2, which must survive a search that finds no line or
    // no valid pair.
    NotifyToken token{"", 1, 2};
    EXPECT_EQ(FindNotifyToken(c.file, c.key, token), c.found) << c.name;
    EXPECT_EQ(token.token.utf8_string(), c.token) << c.name;
    EXPECT_EQ(token.packageId, c.package) << c.name;
    EXPECT_EQ(token.stickerId, c.sticker) << c.name;
  }
}

TEST(NotifyFormBody, MessageIsEncodedAndStickersNeedBothNumbers) {
  // A line end is added to the text and encoded as %0D%0A; a space becomes a plus sign.
  EXPECT_EQ(NotifyFormBody("Gate 2", 0, 0), "message=Gate+2%0D%0A");
  // The & and = of the text are encoded, so a message cannot add a field of its own. Package 0
  // drops the sticker fields although the sticker is 5.
  EXPECT_EQ(NotifyFormBody("a&stickerId=9", 0, 5), "message=a%26stickerId%3D9%0D%0A");
  EXPECT_EQ(NotifyFormBody("x", 3, 17), "message=x%0D%0A&stickerPackageId=3&stickerId=17");
  EXPECT_EQ(NotifyFormBody(wxString::FromUTF8("門"), 0, 0), "message=%E9%96%80%0D%0A");
  // A long text is cut so the unencoded body keeps to 2047 characters.
  const std::string stickers = "&stickerPackageId=3&stickerId=17";
  // The sticker part has 32 characters, so 2047 - 8 - 2 - 32 leaves 2005 of the 3000 letters. The
  // line end counts as two characters here, not as the six it takes once encoded.
  const std::string body = NotifyFormBody(wxString(3000, 'a'), 3, 17);
  EXPECT_EQ(body,
            "message=" + std::string(2047 - 8 - 2 - stickers.size(), 'a') + "%0D%0A" + stickers);
}

// Each test starts its own server, points the program at it with UseService, sends, and then reads
// what the server recorded. Token files go into the AppLine folder made by SetUp.
class NotifyPosts : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    m_ca = &test::TestCa::Get();
    ASSERT_EQ(0, ::mkdir(Data("AppLine").c_str(), 0755));
  }
  // The variable is process-wide; left set, it would send later tests to the port of a server that
  // has already stopped.
  void TearDown() override { ::unsetenv("VIGIL_NOTIFY_SERVICE"); }

  void UseService(const test::HttpsPeer& peer) {
    ::setenv("VIGIL_NOTIFY_SERVICE", peer.Service().c_str(), 1);
  }
  void WriteTokens(const std::string& text) {
    test::WriteFileBytes(Data("AppLine/Notify Token.txt"), text);
  }

  // Not owned: it points at the object that TestCa::Get returns.
  const test::TestCa* m_ca = nullptr;
};

TEST_F(NotifyPosts, EventTextArrivesIntactWithTheFileToken) {
  test::HttpsPeer peer({"--cert", m_ca->serverCert, "--key", m_ca->serverKey});
  UseService(peer);
  WriteTokens("(M31) alarm group \"" + kToken + "\",3,17\n");
  // The characters & = + % have a meaning in a form body and 門 is not ASCII, so an encoding slip
  // would split or change the message.
  const wxString text = wxString::FromUTF8("2026-03-09 08:15:02 Area:1,R&D=lab+2,100% 門,\r\n");
  EXPECT_EQ(SendNotify(AppProfile(), 31, nullptr, 0, 0, text), 200);
  // The text ends in its own line end and the form adds another, so the message arrives with two.
  const Fields expected = {
      {"message", text.utf8_string() + "\r\n"}, {"stickerPackageId", "3"}, {"stickerId", "17"}};
  EXPECT_EQ(ParseForm(peer.Form(1)), expected) << peer.Body(1);
  EXPECT_EQ(peer.Headers(1),
            "/api/notify\nBearer " + kToken + "\napplication/x-www-form-urlencoded\n");
  EXPECT_EQ(AppProfile().GetProfileString("Files", "AppLine").utf8_string(), Data("AppLine/"));
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(NotifyPosts, UsersOwnTokenIsUsedWithItsNumbers) {
  test::HttpsPeer peer({"--cert", m_ca->serverCert, "--key", m_ca->serverKey});
  UseService(peer);
  const wxString token = "UserToken42";
  // No token file exists here, so the 200 shows that the given token is enough. Package 0 makes
  // the pair incomplete, and sticker 9 is left out of the form.
  EXPECT_EQ(SendNotify(AppProfile(), 31, &token, 0, 9, "door"), 200);
  EXPECT_EQ(ParseForm(peer.Form(1)), (Fields{{"message", "door\r\n"}}));
  EXPECT_EQ(peer.Headers(1),
            "/api/notify\nBearer UserToken42\napplication/x-www-form-urlencoded\n");
}

TEST_F(NotifyPosts, NothingIsSentWithoutAToken) {
  test::HttpsPeer peer({"--cert", m_ca->serverCert, "--key", m_ca->serverKey});
  UseService(peer);
  // A result of 0 means that nothing was sent and nothing is shown, unlike -1, which comes with a
  // message, or an HTTP status.
  EXPECT_EQ(SendNotify(AppProfile(), 31, nullptr, 0, 0, "no file"), 0);
  // Only key 30 has a line, so the search for 31 finds none.
  WriteTokens("(M30) other \"" + kToken + "\"\n");
  EXPECT_EQ(SendNotify(AppProfile(), 31, nullptr, 0, 0, "no line"), 0);
  const wxString empty;
  // A pointer to an empty token is treated like a missing one.
  EXPECT_EQ(SendNotify(AppProfile(), 31, &empty, 0, 0, "empty token"), 0);
  EXPECT_TRUE(peer.Body(1).empty());
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(NotifyPosts, RefusalOfTheServiceIsShownWithItsAnswer) {
  test::HttpsPeer peer({"--cert", m_ca->serverCert, "--key", m_ca->serverKey, "--status", "401",
                        "--reply", "Invalid access token"});
  UseService(peer);
  const wxString token = "Revoked";
  // The HTTP status is passed back as it came, and the body of the reply becomes the message
  // shown.
  EXPECT_EQ(SendNotify(AppProfile(), 31, &token, 0, 0, "door"), 401);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Invalid access token"});
}

TEST_F(NotifyPosts, ServerWithAWrongCertificateGetsNothing) {
  test::HttpsPeer peer({"--cert", m_ca->wrongCert, "--key", m_ca->wrongKey});
  UseService(peer);
  const wxString token = "UserToken42";
  // The connection fails before the form is sent, so there is no HTTP status to return and the
  // server records no POST.
  EXPECT_EQ(SendNotify(AppProfile(), 31, &token, 0, 0, "door"), -1);
  // An assertion that ends the test, since the next line indexes the first message.
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_FALSE(m_messages.Texts()[0].empty());
  EXPECT_TRUE(peer.Body(1).empty());
}

TEST_F(NotifyPosts, TokenWithControlCharactersIsRefused) {
  test::HttpsPeer peer({"--cert", m_ca->serverCert, "--key", m_ca->serverKey});
  UseService(peer);
  // Sent as it is, the line break would end the Authorization header and start a second one,
  // X-Injected. The token is refused with -1 and one message, not with the silent 0 of an empty
  // token.
  const wxString token = "abc\r\nX-Injected: 1";
  EXPECT_EQ(SendNotify(AppProfile(), 31, &token, 0, 0, "door"), -1);
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_TRUE(peer.Body(1).empty());
}

}  // namespace
}  // namespace vigil
