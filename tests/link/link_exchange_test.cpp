// The JSON exchange against the stand-in server: result codes, every misbehaviour of
// the server, reconnects, the busy link and the address dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "link_fixture.h"

namespace vigil::test {
namespace {

const char* kInfo = R"({"c_cmd":1000,"MemVersion":"","ServerPath":"","ClientPath":""})";
const char* kPolling = R"({"c_cmd":1008,"Polling":"N"})";

using LinkExchange = LinkFixture;

TEST_F(LinkExchange, RequestIsCompactSortedAsciiJsonWithUser) {
  StartSim();
  ASSERT_EQ(Send(kPolling, wxString::FromUTF8("op\xC3\xA9")), 1);
  EXPECT_EQ(ReplyCode(), 1008);
  EXPECT_EQ(Send(kPolling, ""), 1);
  const auto lines = sim->LogLines("JSON ");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"cmd_array":[{"Polling":"N","c_cmd":1008}],"l_user":"op\u00e9"})");
  EXPECT_EQ(lines[1], R"({"cmd_array":[{"Polling":"N","c_cmd":1008}],"l_user":""})");
}

// Each misbehaviour gives its result code, leaves the previous reply in place, and the
// next exchange gets its own reply: nothing of the broken one is read later. A reply
// split by a pause of two seconds, two hundred times the quiet gap, ends at the pause
// however late a loaded machine wakes the link.
TEST_F(LinkExchange, MisbehavingServerGivesResultCodeAndNoStaleReply) {
  struct Case {
    const char* control;
    int result;
  };
  const Case cases[] = {
      {"MISBEHAVE noreply", -3},
      {"MISBEHAVE empty", 0},
      {"MISBEHAVE malformed", -1},
      {"MISBEHAVE split 2000", -1},
      {"MISBEHAVE overlong 400000", -1},
      {"REPLY 7B7D", -1},                                             // {}
      {"REPLY 7B22726573705F6172726179223A6E756C6C7D", -1},           // {"resp_array":null}
      {"REPLY 7B22726573705F6172726179223A5B7B22635F636D64223A", -1},  // cut off
  };
  StartSim();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    ASSERT_EQ(Send(kInfo), 1);
    ASSERT_EQ(ReplyCode(), 1000);
    ASSERT_EQ(sim->Control(c.control), "OK");
    EXPECT_EQ(Send(kPolling), c.result);
    EXPECT_EQ(ReplyCode(), 1000) << "the reply document must stay as it was";
    EXPECT_EQ(Send(kPolling), 1);
    EXPECT_EQ(ReplyCode(), 1008);
  }
}

// A request that lacks a key its command needs, carries a key the server does not
// know, or has a value of the wrong type is refused: the reply holds no "resp_array",
// the log names the reason, and the server keeps answering the next request.
TEST_F(LinkExchange, ServerRefusesRequestsWithMissingUnknownOrMistypedKeys) {
  struct Case {
    const char* request;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"c_cmd":1001,"Area":0,"StartNode":1,"End Node":254,"PollNode":""})",
       R"(c_cmd 1001: missing key "Start Node")"},
      {R"({"c_cmd":1001,"Area":0,"Start Node":1,"End Node":254,"StartNode":1})",
       R"(c_cmd 1001: unknown key "StartNode")"},
      {R"({"c_cmd":1001,"Area":0,"Start Node":1,"End Node":254,"Polled":""})",
       R"(c_cmd 1001: unknown key "Polled")"},
      {R"({"c_cmd":1001,"Area":0,"Start Node":300,"End Node":-4,"PollNode":"1"})",
       R"(c_cmd 1001: "PollNode" must be the empty text)"},
      {R"({"c_cmd":1000,"MemVersion":"","ServerPath":"","ClientPath":"","Users":""})",
       R"(c_cmd 1000: unknown key "Users")"},
      {R"({"c_cmd":1002,"Area":"0","Node":[],"StartPp":{},"EndPp":null})",
       R"(c_cmd 1002: "Area" must be an integer)"},
      {R"({"c_cmd":1002,"Area":0,"Node":0,"StartPp":1})", R"(c_cmd 1002: missing key "EndPp")"},
      {R"({"c_cmd":1006,"Area":15,"NetIdName":"0x41"})", R"(c_cmd 1006: missing key "Start Node")"},
      {R"({"c_cmd":1007,"Area":0,"Node":3,"IO_Array":[1,"x",null,[2]]})",
       R"(c_cmd 1007: "IO_Array" must be an array of {"Index", "IOSta"})"},
      {R"({"c_cmd":1007,"Area":0,"Node":3,"IO_Array":{"Index":0}})",
       R"(c_cmd 1007: "IO_Array" must be an array of {"Index", "IOSta"})"},
      {R"({"c_cmd":1008,"Polling":"y"})", R"(c_cmd 1008: "Polling" must be "Y" or "N")"},
      {R"({"c_cmd":1008})", R"(c_cmd 1008: missing key "Polling")"},
      {R"({"c_cmd":"1000"})", R"(a command without an integer "c_cmd")"},
      {R"({"c_cmd":1003})", "c_cmd 1003: unknown command"},
  };
  StartSim();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(Send(c.request), -1);
    const auto refused = sim->LogLines("REFUSED ");
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.back(), c.reason);
    ASSERT_EQ(Send(kPolling), 1);
    EXPECT_EQ(ReplyCode(), 1008);
  }
  EXPECT_EQ(Stat("refused"), std::to_string(std::size(cases)));
  EXPECT_EQ(sim->LogLines("REFUSED ").size(), std::size(cases));
}

// A request nested deeper than the server's JSON reader goes (which throws rather than
// failing the parse) is refused like any text that is not JSON; the server lives on.
TEST_F(LinkExchange, ServerRefusesARequestNestedPastItsReadersDepth) {
  StartSim();
  Json::Value nested(Json::arrayValue);
  for (int depth = 0; depth < 1500; ++depth) {
    Json::Value outer(Json::arrayValue);
    outer.append(std::move(nested));
    nested = std::move(outer);
  }
  Json::Value cmd(Json::objectValue);
  cmd["c_cmd"] = 1008;
  cmd["Polling"] = std::move(nested);
  client->RequestDocument() = Json::Value(Json::objectValue);
  client->RequestDocument()["cmd_array"].append(std::move(cmd));
  EXPECT_EQ(client->SendRequest("tarvo"), -1);
  const auto refused = sim->LogLines("REFUSED ");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind("not JSON: ", 0), 0u) << refused[0];
  ASSERT_EQ(Send(kPolling), 1);
  EXPECT_EQ(ReplyCode(), 1008);
}

// Every request the client's own builders make passes the server's check.
TEST_F(LinkExchange, EveryBuilderRequestPassesTheServerCheck) {
  StartSim();
  ASSERT_EQ(client->ConnectAndLoadNetwork(false), 1);
  EXPECT_EQ(client->RequestServerInfo("tarvo"), 1);
  EXPECT_EQ(client->RequestAreaStatus("tarvo", 0, 15, 1, 254), 1);
  EXPECT_EQ(client->RequestAreaNames("tarvo", 1, 1, 1, 254), 1);
  EXPECT_EQ(client->RequestIoStates("tarvo", 0, 3, 0, 63), 1);
  EXPECT_EQ(client->SendIoStates("tarvo", 0, 3, 0, 63), 1);
  EXPECT_EQ(client->SendNodeNames("tarvo", 0, 15, 1, 254), 1);
  EXPECT_EQ(client->SetServerPolling("tarvo", 0, 0, 0), 1);
  EXPECT_EQ(Stat("refused"), "0");
  EXPECT_TRUE(sim->LogLines("REFUSED ").empty());
}

TEST_F(LinkExchange, ConnectionIsReusedUntilTheQuietTime) {
  StartSim();
  uint64_t now = 100000;
  client->SetClock([&] { return now; });
  ASSERT_EQ(Send(kInfo), 1);
  now += 19999;
  ASSERT_EQ(Send(kInfo), 1);
  EXPECT_EQ(Stat("connections"), "1");
  now += 19999;  // the last receive renewed the time
  ASSERT_EQ(Send(kInfo), 1);
  EXPECT_EQ(Stat("connections"), "1");
  now += 20000;
  ASSERT_EQ(Send(kInfo), 1);
  EXPECT_EQ(Stat("connections"), "2");
}

// A reply that arrives in pieces, with pauses shorter than the quiet gap, is read whole;
// bytes the server sends behind a whole reply are not read as the next reply, and the
// connection stays. The pieces go out byte by byte without a pause, or a few 1 ms
// apart, against a quiet gap of seconds.
TEST_F(LinkExchange, ReplyInPiecesAndBytesBehindAReply) {
  const char* cases[] = {"MISBEHAVE drip 0 1", "MISBEHAVE drip 1 16", "MISBEHAVE trailing 2000 0",
                         "MISBEHAVE trailing 1 0"};
  StartSim();
  ResetClient(PiecesTimings());
  for (const char* control : cases) {
    SCOPED_TRACE(control);
    ASSERT_EQ(sim->Control(control), "OK");
    ASSERT_EQ(Send(kInfo), 1);
    EXPECT_EQ(ReplyCode(), 1000);
    EXPECT_EQ(client->ReplyDocument()["resp_array"][0]["name"].asString(), "Site \xC3\xA9");
    ASSERT_EQ(Send(kPolling), 1);
    EXPECT_EQ(ReplyCode(), 1008);
  }
  EXPECT_EQ(Stat("connections"), "1");
}

// A whole reply ends the exchange at once: the link does not wait for the line to be
// quiet, however long the quiet gap is set.
TEST_F(LinkExchange, WholeReplyIsTakenWithoutWaitingForQuiet) {
  StartSim();
  CJsonClient::Timings timings = FastTimings();
  timings.gapMs = 60000;
  ResetClient(timings);
  auto exchange = std::async(std::launch::async, [&] { return Send(kInfo); });
  ASSERT_EQ(exchange.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(exchange.get(), 1);
  EXPECT_EQ(ReplyCode(), 1000);
}

TEST_F(LinkExchange, BusyLinkGivesUpWithoutSending) {
  StartSim();
  CJsonClient::Timings timings = FastTimings();
  timings.receiveTimeoutMs = 60000;  // the holder waits for its reply as long as it takes
  ResetClient(timings);
  ASSERT_EQ(sim->Control("MISBEHAVE hold"), "OK");
  int heldResult = 0;
  std::thread holder([&] { heldResult = Send(kInfo); });
  ASSERT_EQ(sim->Control("WAIT 1"), "OK 1");  // the holder's request is at the server

  uint8_t reply[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  const uint8_t body[] = {3, 0x13};
  EXPECT_EQ(client->SendControllerCommand(0, 2, body, reply, sizeof reply), -1);
  EXPECT_EQ(client->RequestServerInfo("tarvo"), 0);
  EXPECT_EQ(client->SendRequest("tarvo"), -1);
  for (uint8_t b : reply) EXPECT_EQ(b, 0xEE);

  ASSERT_EQ(sim->Control("RELEASE"), "OK");
  holder.join();
  EXPECT_EQ(heldResult, 1);
  EXPECT_EQ(sim->LogLines("JSON ").size(), 1u) << "nothing else may have been sent";
  EXPECT_EQ(sim->LogLines("FRAME ").size(), 0u);
}

TEST_F(LinkExchange, AddressDialogRepeatsUntilConnectAndStoresAddress) {
  StartSim();
  state.m_strServerPort = std::to_string(FreeLoopbackPort());
  std::vector<ServerAddress> offered;
  client->SetAddressPrompt([&](ServerAddress& address) {
    offered.push_back(address);
    // First a port that nobody serves, then the server's.
    address.ip = "127.0.0.1";
    address.port = offered.size() == 1 ? std::to_string(FreeLoopbackPort()) : sim->PortText();
    return true;
  });
  ASSERT_EQ(client->Open(), 1);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].ip, "127.0.0.1");  // an empty profile offers the defaults
  EXPECT_EQ(offered[0].port, "1631");
  EXPECT_EQ(state.m_strServerPort, sim->PortText());
  EXPECT_EQ(profile.GetProfileString("VigilServer", "Port"), sim->PortText());
  EXPECT_EQ(profile.GetProfileString("VigilServer", "IP"), "127.0.0.1");
  EXPECT_EQ(Send(kInfo), 1);
  EXPECT_EQ(client->Open(), 1);  // a second Open does not connect again
  EXPECT_EQ(Stat("connections"), "1");
}

TEST_F(LinkExchange, CancelledAddressDialogMakesEverySenderFailWithoutSending) {
  StartSim();
  const wxString closed = std::to_string(FreeLoopbackPort());
  state.m_strServerPort = closed;
  int asked = 0;
  client->SetAddressPrompt([&](ServerAddress&) {
    ++asked;
    return false;
  });
  uint8_t reply[4] = {};
  const uint8_t body[] = {3, 0x13};
  EXPECT_EQ(client->EnsureConnected(), 0);
  EXPECT_EQ(Send(kInfo), -1);
  EXPECT_EQ(client->SendControllerCommand(0, 2, body, reply, sizeof reply), -1);
  EXPECT_EQ(client->SendControllerCommandEx(0, 2, body, reply, sizeof reply), -1);
  EXPECT_EQ(client->SendRawFrame(0, 2, body, reply, sizeof reply), -1);
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(state.m_strServerPort, closed);
  EXPECT_FALSE(profile.HasEntry("VigilServer", "Port"));
  EXPECT_EQ(Stat("received"), "0");
}

// The main frame's connect command: the dialog comes first even while connected, its
// connection is the one the next exchange uses; Cancel leaves the link disconnected
// until the next exchange reconnects on the stored address.
TEST_F(LinkExchange, ConnectCommandAsksTheDialogFirstAndKeepsItsConnection) {
  StartSim();
  ASSERT_EQ(Send(kInfo), 1);
  std::vector<ServerAddress> offered;
  client->SetAddressPrompt([&](ServerAddress& address) {
    offered.push_back(address);
    address.ip = "127.0.0.1";
    address.port = offered.size() == 1 ? std::to_string(FreeLoopbackPort()) : sim->PortText();
    return true;
  });
  ASSERT_EQ(client->ConnectThroughPrompt(), 1);
  EXPECT_EQ(offered.size(), 2u) << "shown again after the failed attempt";
  EXPECT_EQ(profile.GetProfileString("VigilServer", "Port"), sim->PortText());
  ASSERT_EQ(Send(kInfo), 1);
  EXPECT_EQ(Stat("connections"), "2");

  client->SetAddressPrompt([](ServerAddress&) { return false; });
  EXPECT_EQ(client->ConnectThroughPrompt(), 0);
  EXPECT_FALSE(client->IsConnected());
  ASSERT_EQ(Send(kInfo), 1);
  EXPECT_EQ(Stat("connections"), "3");
}

// The address dialog waits for the operator while its thread holds the link; what that
// thread runs meanwhile (the window's timers) finds the link busy at once: it neither
// waits for itself nor sends, and a disconnect there leaves the link alone.
TEST_F(LinkExchange, TheThreadHoldingTheLinkFindsItBusyAtOnce) {
  StartSim();
  int waits = 0;
  const LinkWaitHook previous = SetLinkWaitHook([&] { ++waits; });
  int nested = 0, waitsInside = -1;
  client->SetAddressPrompt([&](ServerAddress& address) {
    const int before = waits;
    nested = Send(kInfo);
    client->Disconnect();
    waitsInside = waits - before;
    address.ip = "127.0.0.1";
    address.port = sim->PortText();
    return true;
  });
  EXPECT_EQ(client->ConnectThroughPrompt(), 1);
  SetLinkWaitHook(previous);
  EXPECT_EQ(nested, -1);
  EXPECT_EQ(waitsInside, 0);
  EXPECT_TRUE(client->IsConnected());
  EXPECT_EQ(Send(kInfo), 1);
  EXPECT_EQ(sim->LogLines("JSON ").size(), 1u) << "the nested request was not sent";
}

TEST_F(LinkExchange, PollingReplyReportsStateBeforeTheChange) {
  StartSim();
  ASSERT_EQ(client->SetServerPolling("tarvo", 0, 15, 0), 1);
  EXPECT_EQ(state.m_bServerPolling, 1);  // polling was on before it was stopped
  EXPECT_EQ(state.m_bPollingStopped, 1);
  ASSERT_EQ(client->SetServerPolling("tarvo", 0, 15, 1), 1);
  EXPECT_EQ(state.m_bServerPolling, 0);
  EXPECT_EQ(state.m_bPollingStopped, 0);
  EXPECT_EQ(Stat("polling"), "Y");
}

// Threads that share the link never see each other's replies: every exchange runs
// whole under the link's lock.
TEST_F(LinkExchange, ThreadsSharingTheLinkEachGetTheirOwnReplies) {
  StartSim(R"({"areas": [{"area": 2, "nodes": [{"node": 9, "family": 22, "ctl_code": 197}]},
                         {"area": 3, "nodes": [{"node": 5, "family": 3}]}]})");
  CJsonClient::Timings timings = FastTimings();
  timings.linkWaitMs = 60000;
  timings.receiveTimeoutMs = 60000;
  ResetClient(timings);
  constexpr int kRounds = 30;
  const auto frames = [&](uint8_t area, uint8_t node, uint8_t command, size_t expectedLen,
                          int& good) {
    for (int i = 0; i < kRounds; ++i) {
      uint8_t reply[64] = {};
      size_t len = 0;
      const uint8_t body[] = {node, command};
      if (client->SendControllerCommand(area, 2, body, reply, sizeof reply, &len) == 1 &&
          len == expectedLen && reply[1] == node && reply[2] == 3) {
        ++good;
      }
    }
  };
  int goodA = 0, goodB = 0, goodC = 0;
  std::thread a([&] { frames(3, 5, 0x13, 8, goodA); });
  std::thread b([&] { frames(2, 9, 0x24, 19, goodB); });
  std::thread c([&] {
    for (int i = 0; i < kRounds; ++i) goodC += client->SetServerPolling("tarvo", 0, 15, i % 2);
  });
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(goodA, kRounds);
  EXPECT_EQ(goodB, kRounds);
  EXPECT_EQ(goodC, kRounds);
  EXPECT_EQ(Stat("connections"), "1");
}

}  // namespace
}  // namespace vigil::test
