// Replies no sound server sends, from a loopback server of the test: each one is a
// failed exchange with its result code, the program goes on, the previous reply stays,
// and the next good reply is read as usual.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "canned_reply_server.h"
#include "link/area_node_table.h"
#include "link/json_client.h"
#include "platform/profile.h"
#include "test_support.h"

namespace vigil::test {
namespace {

const char* kInfoReply = R"({"resp_array":[{"c_cmd":1000}]})";
const char* kPollingReply = R"({"resp_array":[{"c_cmd":1008,"Polling":"Y"}]})";

// `depth` levels of `open` ... `close` around `inner`, as the value of "resp_array".
std::string Nested(int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
  std::string text = R"({"resp_array":)";
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text + "}";
}

class OddReplies : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server.Port(), 0);
    state.m_strServerIP = "127.0.0.1";
    state.m_strServerPort = wxString::Format("%d", server.Port());
    client = std::make_unique<CJsonClient>(state);
    client->SetNetworkTable(table.get());
    client->SetProfile(&profile);
  }

  // One exchange whose reply is `reply`.
  int Exchange(const std::string& reply) {
    server.Queue(reply);
    client->RequestDocument() = Json::Value(Json::objectValue);
    client->RequestDocument()["cmd_array"].append(Json::Value(Json::objectValue));
    return client->SendRequest("tarvo");
  }

  int ReplyCode() const {
    const Json::Value& r = client->ReplyDocument()["resp_array"];
    return r.isArray() && !r.empty() && r[0].isObject() ? r[0]["c_cmd"].asInt() : -1;
  }

  CannedReplyServer server;
  TempDir dir;
  Profile profile{dir.File("profile.conf")};
  MessageRecorder messages;
  ServerLinkState state;
  std::unique_ptr<AreaNodeTable> table = std::make_unique<AreaNodeTable>();
  std::unique_ptr<CJsonClient> client;
};

TEST_F(OddReplies, ReplyThatDoesNotParseIsAFailedExchange) {
  struct Case {
    const char* what;
    std::string reply;
  };
  const Case cases[] = {
      {"arrays nested 1,500 deep", Nested(1500, "[", "", "]")},
      {"objects nested 1,500 deep", Nested(1500, R"({"a":)", "0", "}")},
      {"cut off", R"({"resp_array":[{"c_cmd":1008,"Polling":"Y"})"},
      {"a document that is an array", R"([{"resp_array":[{"c_cmd":1008}]}])"},
      {"a document that is a text", R"("resp_array")"},
      {"a document that is a number", "1008"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Exchange(kInfoReply), 1);
    ASSERT_EQ(ReplyCode(), 1000);
    EXPECT_EQ(Exchange(c.reply), -1);
    EXPECT_EQ(ReplyCode(), 1000) << "the reply document must stay as it was";
    EXPECT_EQ(Exchange(kPollingReply), 1);
    EXPECT_EQ(ReplyCode(), 1008);
  }
}

// A "resp_array" that is not an array holds no reply objects: the exchange counts (the
// member is there), and applying it changes nothing.
TEST_F(OddReplies, ReplyArrayOfAnotherTypeAppliesNothing) {
  const char* replies[] = {
      R"({"resp_array":{"c_cmd":1008,"Polling":"N"}})",
      R"({"resp_array":"[{\"c_cmd\":1008,\"Polling\":\"N\"}]"})",
      R"({"resp_array":1008})",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    state.m_bServerPolling = 1;
    EXPECT_EQ(Exchange(reply), 1);
    EXPECT_EQ(client->ApplyReply(), 0);
    EXPECT_EQ(state.m_bServerPolling, 1);
  }
}

// The start-up's network load (and the connect command's) ends with its message, not
// with the program, when the server's first reply is nested too deep.
TEST_F(OddReplies, NetworkLoadOfADeeplyNestedReplyFailsWithItsMessage) {
  server.Queue(Nested(1500, "[", "", "]"));
  EXPECT_EQ(client->ConnectAndLoadNetwork(false), 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Can not connect to VigilServer !"});
  EXPECT_EQ(server.Requests(), 1);
}

}  // namespace
}  // namespace vigil::test
