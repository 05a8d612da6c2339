// Loading the network table from the stand-in server, and applying hostile replies.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <shared_mutex>
#include <thread>

#include "datastore/records/event_record.h"
#include "link/hex_text.h"
#include "link_fixture.h"
#include "platform/codepage.h"

namespace vigil::test {
namespace {

// Runs the client against a simulated server process and then checks the guarded table, the shared
// state values, the recorded message boxes and the requests in the server's log. Each test starts
// a server first, because that also creates the client, and then either loads the network through
// the client or sends one request and applies its reply by hand. Misbehaviours and whole replies
// are queued over the server's control connection before the request they are meant for. The
// helpers turn the log back into short texts or counts, so a test can check what was asked as well
// as what was stored.
class LinkLoad : public LinkFixture {
 protected:
  // Keeps a reference to the fixture's list and not a list of its own: the client gets the object
  // from the factory as a unique_ptr, and the texts must still be there when that object is gone.
  struct Progress : ConnectProgress {
    explicit Progress(std::vector<std::string>& texts) : texts(texts) {}
    void SetText(const wxString& text) override { texts.push_back(text.ToStdString()); }
    std::vector<std::string>& texts;
  };

  // Call it after StartSim or ResetClient. Both put a new client in place, and a factory set on
  // the earlier one goes with it.
  void WithProgress() {
    client->SetProgressFactory([this] { return std::make_unique<Progress>(progressTexts); });
  }

  // The c_cmd 1002 requests of the log as "area node first-last".
  std::vector<std::string> PointRequests() {
    // A request may hold several commands, so each entry of "cmd_array" is looked at. The order of
    // the log is kept, which lets a test compare the sequence of chunks and not only their set.
    std::vector<std::string> out;
    for (const std::string& line : sim->LogLines("JSON ")) {
      Json::Value doc;
      Json::Reader().parse(line, doc);
      for (const Json::Value& cmd : doc["cmd_array"]) {
        if (cmd["c_cmd"].asInt() != 1002) continue;
        out.push_back(std::to_string(cmd["Area"].asInt()) + " " + std::to_string(cmd["Node"].asInt()) +
                      " " + std::to_string(cmd["StartPp"].asInt()) + "-" +
                      std::to_string(cmd["EndPp"].asInt()));
      }
    }
    return out;
  }

  // Count of c_cmd 1001 requests that ask for node names of `area`.
  int NameRequests(int area) {
    // c_cmd 1001 serves the area status as well as the names, so the command number alone does not
    // tell them apart. The member "NetIdName" marks a request for names.
    int n = 0;
    for (const std::string& line : sim->LogLines("JSON ")) {
      Json::Value doc;
      Json::Reader().parse(line, doc);
      for (const Json::Value& cmd : doc["cmd_array"]) {
        if (cmd["c_cmd"].asInt() == 1001 && cmd["Area"].asInt() == area && cmd.isMember("NetIdName")) ++n;
      }
    }
    return n;
  }

  std::vector<std::string> progressTexts;
};

// The load of another thread goes into a copy: the table and the values in use stay as
// they were, what the server does not fill keeps what the copy started from, and only
// the take-over puts the result in place. A failed copy load changes nothing and shows
// no box (the caller reports it).
TEST_F(LinkLoad, ACopyLoadChangesNothingInUseUntilItIsTakenOver) {
  StartSim();
  guarded->table.area[5].reserved1[0] = 0x10;  // bytes the server does not fill
  // 77 differs from the family 5 that the server reports for this node, so a load that wrote into
  // the table in use would show at once.
  guarded->table.area[0].NetFamily[3] = 77;
  state.m_strServerName = "before";
  LoadedNetwork loaded;
  wxString failure;
  ASSERT_EQ(client->LoadNetworkCopy(loaded, failure), 1) << failure;
  EXPECT_TRUE(failure.empty());
  EXPECT_EQ(guarded->table.area[0].NetFamily[3], 77) << "the table in use changed before the take-over";
  EXPECT_EQ(state.m_strServerName, "before");
  ASSERT_TRUE(loaded.table);
  EXPECT_EQ(loaded.table->area[0].NetFamily[3], 5);
  // The server sends nothing for this byte, so 0x10 can only have come from the table in use, from
  // which the copy was started.
  EXPECT_EQ(loaded.table->area[5].reserved1[0], 0x10);
  EXPECT_EQ(loaded.values.m_strServerName, wxString::FromUTF8("Site \xC3\xA9"));

  client->TakeOverNetwork(loaded);
  EXPECT_EQ(guarded->table.area[0].NetFamily[3], 5);
  EXPECT_EQ(guarded->table.area[0].NetFamily[200], 22);
  EXPECT_EQ(guarded->table.area[5].reserved1[0], 0x10);
  // Names are stored as UTF-16 units in a fixed field, so the test takes just the six units of
  // "Door A" and does not rely on a terminator.
  EXPECT_EQ(FromU16(std::u16string(guarded->table.area[0].NetIdName[3], 6)), "Door A");
  EXPECT_EQ(state.m_strServerName, wxString::FromUTF8("Site \xC3\xA9"));
  EXPECT_EQ(state.m_nMaxUsers, 60000u);
  EXPECT_EQ(state.m_strServerPath, "/srv/events/");
  EXPECT_EQ(state.m_timeShift[0], 8);
  EXPECT_TRUE(guarded->GuardsIntact());

  // With the server gone the second copy load has to fail. Its text comes back through `failure`,
  // and the family 5 taken over before must survive it.
  sim->Stop();
  LoadedNetwork failed;
  EXPECT_EQ(client->LoadNetworkCopy(failed, failure), 0);
  EXPECT_EQ(failure, "Can not connect to VigilServer !");
  EXPECT_TRUE(messages.Messages().empty()) << "a copy load shows no box";
  EXPECT_EQ(guarded->table.area[0].NetFamily[3], 5);
}

// A copy load (the worker thread's) takes the lock of the table in use only to read it:
// it runs to its end while a reader of that table (the main thread, drawing) holds the
// lock throughout. A load that locked the table in use to write its own copy would wait
// for that reader without end.
TEST_F(LinkLoad, ACopyLoadRunsWhileAReaderHoldsTheTableInUse) {
  StartSim();
  LoadedNetwork loaded;
  wxString failure;
  // Neither of the client's results, 0 or 1, so the check below also shows that the thread stored
  // one. It is read only after the join, which makes the plain int sufficient.
  int result = -1;
  {
    // The join stands inside this scope on purpose: the load must finish while the shared lock is
    // still held. Moving the join behind the brace would let the load wait for the lock unnoticed.
    std::shared_lock<std::shared_mutex> reader(AreaNodeTableMutex());
    std::thread load([&] { result = client->LoadNetworkCopy(loaded, failure); });
    load.join();
  }
  ASSERT_EQ(result, 1) << failure;
  ASSERT_TRUE(loaded.table);
  EXPECT_EQ(loaded.table->area[0].NetFamily[3], 5);
  EXPECT_EQ(loaded.table->area[0].NetFamily[200], 22);
}

// Follows one full load from the requests to the stored fields. Area 0 has a gap in its polled
// nodes and spans several point chunks, area 1 has a single node at the upper end, and area 2 has
// no polled node at all.
TEST_F(LinkLoad, WholeTableWithServerInformationAndChunkedPointStates) {
  StartSim(R"({"name": "Main", "users": 60000, "duty_type": 2, "db_used": true,
    "server_path": "/srv/e/", "client_path": "/srv/c/", "areas": [
    {"area": 0, "name": "Lobby", "flag": 3, "time_shift": -5,
     "nodes": [{"node": 3, "family": 5, "name": "Door \u00c5", "points": {"0": 7, "63": 4660}},
               {"node": 100, "polled": false},
               {"node": 200, "family": 22, "ctl_code": 197, "online": false}]},
    {"area": 1, "nodes": [{"node": 254, "family": 9}]},
    {"area": 2, "flag": 6, "nodes": [{"node": 9, "polled": false}]}]})");
  // Has to follow StartSim, which creates the client that receives the factory.
  WithProgress();
  ASSERT_EQ(client->ConnectAndLoadNetwork(true), 1);
  EXPECT_TRUE(messages.Messages().empty());

  EXPECT_EQ(state.m_strServerName, "Main");
  EXPECT_EQ(state.m_nMaxUsers, 60000u);
  EXPECT_EQ(state.m_nServerDutyType, 2u);
  EXPECT_EQ(state.m_nDbUsed, 1);
  EXPECT_EQ(state.m_strServerPath, "/srv/e/");
  EXPECT_EQ(state.m_strClientPath, "/srv/c/");
  EXPECT_EQ(state.m_timeShift[0], -5);

  // Point states in chunks of 85 nodes that share their end nodes.
  EXPECT_EQ(PointRequests(),
            (std::vector<std::string>{"0 0 3-88", "0 0 88-173", "0 0 173-200", "1 1 254-254"}));
  EXPECT_EQ(NameRequests(2), 0) << "an area without polled nodes asks for nothing more";
  EXPECT_EQ(NameRequests(0), 1);

  const AreaInfo& a0 = guarded->table.area[0];
  EXPECT_EQ(FromU16(std::u16string(a0.AreaName, 5)), "Lobby");
  EXPECT_EQ(FromU16(std::u16string(a0.NetIdName[3], 6)), wxString::FromUTF8("Door \xC3\x85"));
  EXPECT_EQ(a0.PollNode[3], 1);
  // Node 100 lies inside the requested range 88-173 but is not polled, so being covered by a chunk
  // must not mark it as polled.
  EXPECT_EQ(a0.PollNode[100], 0);
  EXPECT_EQ(a0.PollNode[200], 1);
  EXPECT_EQ(a0.NodeStatus[3], kNodeOnline);
  EXPECT_EQ(a0.NodeStatus[200], kNodeOffline);
  EXPECT_EQ(a0.NetFamily[3], 5);
  EXPECT_EQ(a0.NetFamily[200], 22);
  EXPECT_EQ(a0.CtlCode[200], 197);
  EXPECT_EQ(a0.IOSta[3][0], 7u);
  // 4660 is 0x1234, whose bytes differ, so a word read in the wrong byte order would give another
  // number. Index 63 is the last point word of a node.
  EXPECT_EQ(a0.IOSta[3][63], 4660u);
  EXPECT_EQ(a0.AreaFlag, 3u);
  EXPECT_EQ(guarded->table.area[1].PollNode[254], 1);
  EXPECT_EQ(guarded->table.area[1].NetFamily[254], 9);
  // The configured flag 6 is binary 110. Clearing the bit of value 2 leaves 4, while area 0, which
  // has polled nodes, keeps its flag 3 with that bit set.
  EXPECT_EQ(guarded->table.area[2].AreaFlag, 4u) << "only the active bit is cleared";
  EXPECT_TRUE(guarded->GuardsIntact());

  // One text for the connect and sixteen with a percentage, as many as there are areas. The number
  // grows by 6 each time: 1 x 6 gives 06 and 16 x 6 gives 96.
  ASSERT_EQ(progressTexts.size(), 17u);
  EXPECT_EQ(progressTexts[0], "Connect to 127.0.0.1:" + sim->PortText());
  EXPECT_EQ(progressTexts[1], "Connecting... 06%");
  EXPECT_EQ(progressTexts[16], "Connecting... 96%");
}

// Checks the layout numbers the server reports before anything else is loaded. Each refused row
// differs from the accepted one in a single number, and only by one, so every one of the three is
// shown to count by itself.
TEST_F(LinkLoad, ServerLayoutGate) {
  struct Case {
    const char* layout;
    int result;
  };
  const Case cases[] = {
      {"null", 1},  // no "MemVersion": no check
      {R"({"MemVersion": 2306, "MemSize": 548, "AreaNodeSize": 2438336})", 1},
      {R"({"MemVersion": 2306, "MemSize": 548, "AreaNodeSize": 2438335})", 0},
      {R"({"MemVersion": 2305, "MemSize": 548, "AreaNodeSize": 2438336})", 0},
      {R"({"MemVersion": 2306, "MemSize": 547, "AreaNodeSize": 2438336})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    // Each case runs its own server in its own folder, so the log read at the end holds the
    // requests of this case alone.
    test::TempDir folder;
    SimProcess server(folder.Path(), std::string(R"({"users": 123, "layout": )") + c.layout + "}");
    ASSERT_TRUE(server.Running());
    state.m_strServerPort = server.PortText();
    state.m_nMaxUsers = 0;
    // The port must be in the state before this. The new client starts without a connection and so
    // reaches the server of this case, not the previous one.
    ResetClient(FastTimings());
    messages.Clear();
    EXPECT_EQ(client->ConnectAndLoadNetwork(false), c.result);
    if (c.result) {
      EXPECT_TRUE(messages.Messages().empty());
    } else {
      EXPECT_EQ(messages.Texts(),
                std::vector<std::string>{"Please Update VigilServer Program to Version 10.2.1 or later !"});
      EXPECT_TRUE(server.LogLines("JSON ").size() == 1) << "the load stops after the gate";
    }
  }
}

// Makes the load fail at a chosen step and reads the step from the code in the message box: 0x81
// for the area status, 0x82 for the names, 0x83 for the point states.
TEST_F(LinkLoad, FailureCodesNameTheFailingStep) {
  struct Case {
    // One entry is used up per message, so the position in the list selects the step. Status and
    // names need three bad replies in a row, and an empty reply counts like a malformed one. A
    // point chunk fails at its first bad reply: in the last row the first chunk succeeds and the
    // second, which starts at node 88 (0x58), does not.
    std::vector<std::string> plan;  // misbehaviours for the messages in order
    std::string code;
  };
  // Messages: 1000, area 0 status (three tries), names (three tries), point chunks.
  const Case cases[] = {
      {{"MISBEHAVE normal", "MISBEHAVE malformed", "MISBEHAVE malformed", "MISBEHAVE malformed"},
       "0x8101FE"},
      {{"MISBEHAVE normal", "MISBEHAVE normal", "MISBEHAVE malformed", "MISBEHAVE empty",
        "MISBEHAVE malformed"},
       "0x820003"},
      {{"MISBEHAVE normal", "MISBEHAVE normal", "MISBEHAVE normal", "MISBEHAVE normal",
        "MISBEHAVE malformed"},
       "0x830058"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    test::TempDir folder;
    SimProcess server(folder.Path(), kSmallNetwork);
    ASSERT_TRUE(server.Running());
    state.m_strServerPort = server.PortText();
    ResetClient(FastTimings());
    // Area 1 holds a mark that a load stopping in area 0 must leave alone.
    guarded->table.area[1].PollNode[7] = 1;
    // The whole plan is queued before the load begins, since the load sends its messages one after
    // another without returning to the test.
    for (const std::string& line : c.plan) ASSERT_EQ(server.Control(line), "OK");
    messages.Clear();
    EXPECT_EQ(client->ConnectAndLoadNetwork(false), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Get VigilServer Information Failed on (127.0.0.1:" +
                                                         server.PortText() + ":" + c.code + ") !"});
    EXPECT_EQ(guarded->table.area[1].PollNode[7], 1);
  }
}

TEST_F(LinkLoad, UnreachableServerFailsWithConnectMessage) {
  StartSim();
  // Started and stopped again so that the state names a real port on which nobody answers any
  // more.
  sim->Stop();
  ASSERT_EQ(client->ConnectAndLoadNetwork(false), 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Can not connect to VigilServer !"});
}

// Hostile or odd replies, injected through the server: each is applied without an
// exception and without a write outside its field.
TEST_F(LinkLoad, RepliesAreTypeCheckedAndBoundedToTheTable) {
  // A case without a `check` expects the table to stay the same byte for byte. A case with one may
  // change the table and looks at the fields the reply aims at and at a neighbour that must stay
  // untouched.
  struct Case {
    const char* name;
    std::string reply;
    std::function<void(const AreaNodeTable&, const ServerLinkState&)> check;
  };
  const std::string hex300(602, 'A');  // "AA"... after a two-character prefix: 300 bytes 0xAA
  const auto r = [](const std::string& objects) { return R"({"resp_array":[)" + objects + "]}"; };
  const Case cases[] = {
      {"poll characters", r(R"({"c_cmd":1001,"Area":4,"Start Node":1,"End Node":4,"PollNode":"1011"})"),
       [](const AreaNodeTable& t, const ServerLinkState&) {
         // The first character belongs to "Start Node", so "1011" for nodes 1 to 4 leaves only
         // node 2 unpolled.
         EXPECT_EQ(t.area[4].PollNode[1], 1);
         EXPECT_EQ(t.area[4].PollNode[2], 0);
         EXPECT_EQ(t.area[4].PollNode[3], 1);
         EXPECT_EQ(t.area[4].PollNode[4], 1);
       }},
      {"online characters", r(R"({"c_cmd":1001,"Area":4,"Start Node":5,"End Node":6,"Online":"10"})"),
       [](const AreaNodeTable& t, const ServerLinkState&) {
         // The characters are translated, not copied: '1' stores status 0 and '0' stores 131.
         EXPECT_EQ(t.area[4].NodeStatus[5], 0);
         EXPECT_EQ(t.area[4].NodeStatus[6], 131);
       }},
      {"text longer than the range", r(R"({"c_cmd":1001,"Area":4,"Start Node":1,"End Node":2,"PollNode":"111111"})"),
       [](const AreaNodeTable& t, const ServerLinkState&) {
         // Six characters for two nodes: the first two are used and the other four dropped, so
         // node 3 keeps its 0.
         EXPECT_EQ(t.area[4].PollNode[2], 1);
         EXPECT_EQ(t.area[4].PollNode[3], 0);
       }},
      {"area 16", r(R"({"c_cmd":1001,"Area":16,"Start Node":1,"End Node":4,"PollNode":"1111","AreaFlag":2})"), nullptr},
      {"area -1", r(R"({"c_cmd":1001,"Area":-1,"Start Node":1,"End Node":4,"PollNode":"1111"})"), nullptr},
      {"area as text", r(R"({"c_cmd":1001,"Area":"0","Start Node":1,"End Node":4,"PollNode":"1111"})"), nullptr},
      {"end node 300", r(R"({"c_cmd":1001,"Area":15,"Start Node":250,"End Node":300,"PollNode":"1111111"})"), nullptr},
      {"families past slot 255", r(R"({"c_cmd":1001,"Area":15,"Start Node":250,"End Node":255,"NetFamily":"0x)" + hex300.substr(0, 40) + R"("})"),
       [](const AreaNodeTable& t, const ServerLinkState&) {
         // 40 digits give 20 bytes, but slots 250 to 255 take only 6. The remaining 14 must not
         // run on into the fields behind the families.
         EXPECT_EQ(t.area[15].NetFamily[250], 0xAA);
         EXPECT_EQ(t.area[15].NetFamily[255], 0xAA);
         EXPECT_EQ(t.area[15].reserved1[0], 0);
       }},
      {"families with an odd last digit", r(R"({"c_cmd":1001,"Area":5,"Start Node":1,"End Node":3,"NetFamily":"0x16ABC"})"),
       [](const AreaNodeTable& t, const ServerLinkState&) {
         // "16" and "AB" are whole pairs, and the single "C" fills node 3. Node 4 lies behind the
         // range and keeps its 0.
         EXPECT_EQ(t.area[5].NetFamily[1], 0x16);
         EXPECT_EQ(t.area[5].NetFamily[2], 0xAB);
         EXPECT_EQ(t.area[5].NetFamily[3], 0xFF) << "the odd digit gives 0xFF, as the store decodes it";
         EXPECT_EQ(t.area[5].NetFamily[4], 0);
       }},
      {"node name past slot 255", r(R"({"c_cmd":1001,"Area":15,"Start Node":255,"End Node":255,"NetIdName":"0x)" + hex300 + R"("})"),
       [](const AreaNodeTable& t, const ServerLinkState&) {
         // Unit 35 takes bytes 70 and 71 of the text and is the last one of the name. As this is
         // also the last node, anything longer would leave the name array altogether.
         EXPECT_EQ(t.area[15].NetIdName[255][35], 0xAAAA);
         EXPECT_EQ(t.area[15].NodeStatus[0], 0);
       }},
      {"area name of 300 bytes", r(R"({"c_cmd":1001,"Area":3,"Start Node":1,"End Node":1,"AreaName":"0x)" + hex300 + R"("})"),
       [](const AreaNodeTable& t, const ServerLinkState&) {
         EXPECT_EQ(t.area[3].AreaName[35], 0xAAAA);
         EXPECT_EQ(t.area[3].NetIdName[0][0], 0);
       }},
      {"wrong types keep old values", r(R"({"c_cmd":1001,"Area":2,"Start Node":1,"End Node":1,"AreaFlag":-1,"TimeShift":"8","PollNode":1,"NetFamily":7})"),
       [](const AreaNodeTable& t, const ServerLinkState& s) {
         // Each member has a type or sign its field does not accept: a negative flag, a shift as
         // text, poll marks and families as numbers. The fresh table and state hold 0, and that
         // must remain.
         EXPECT_EQ(t.area[2].AreaFlag, 0u);
         EXPECT_EQ(s.m_timeShift[2], 0);
         EXPECT_EQ(t.area[2].PollNode[1], 0);
         EXPECT_EQ(t.area[2].NetFamily[1], 0);
       }},
      {"time shift", r(R"({"c_cmd":1001,"Area":2,"Start Node":1,"End Node":1,"TimeShift":-3})"),
       [](const AreaNodeTable&, const ServerLinkState& s) { EXPECT_EQ(s.m_timeShift[2], -3); }},
      {"point word 63 stops at the node", r(R"({"c_cmd":1002,"Area":15,"Node":255,"IO_Array":[{"Index":63,"IOSta":"0x0100000002000000"}]})"),
       [](const AreaNodeTable& t, const ServerLinkState&) {
         // The text holds two words, low byte first, so 01000000 is 1. Only the first has a place,
         // because node 255 of area 15 has no word after 63 and no node follows it.
         EXPECT_EQ(t.area[15].IOSta[255][63], 1u);
         EXPECT_EQ(t.area[15].AreaFlag, 0u);
       }},
      {"point index 64, -1 and a first entry without index", r(R"({"c_cmd":1002,"Area":1,"Node":2,"IO_Array":[{"IOSta":"0x01000000"},{"Index":64,"IOSta":"0x01000000"},{"Index":-1,"IOSta":"0x01000000"}]})"),
       [](const AreaNodeTable& t, const ServerLinkState&) {
         // The first entry has no earlier index to take over, and 64 and -1 are outside 0 to 63.
         // Word 64 of node 2 would be word 0 of node 3 in memory, which is why node 3 is checked
         // too.
         EXPECT_EQ(t.area[1].IOSta[2][0], 0u);
         EXPECT_EQ(t.area[1].IOSta[2][63], 0u);
         EXPECT_EQ(t.area[1].IOSta[3][0], 0u);
       }},
      {"entry without index takes the previous one", r(R"({"c_cmd":1002,"Area":1,"Node":2,"IO_Array":[{"Index":5,"IOSta":"0x01000000"},{"IOSta":"0x0200000003000000"}]})"),
       [](const AreaNodeTable& t, const ServerLinkState&) {
         // The second entry starts again at index 5, not at 6: it replaces the 1 written there
         // with 2 and puts its second word, 3, at 6.
         EXPECT_EQ(t.area[1].IOSta[2][5], 2u);
         EXPECT_EQ(t.area[1].IOSta[2][6], 3u);
       }},
      {"node 300", r(R"({"c_cmd":1002,"Area":15,"Node":300,"IO_Array":[{"Index":0,"IOSta":"0x01000000"}]})"), nullptr},
      {"area status IO_Array past point 63", r(R"({"c_cmd":1001,"Area":15,"Start Node":1,"End Node":1,"IO_Array":[{"Node":255,"StartPp":62,"IOSta":"0x)" + hex300 + R"("},{"Node":256,"StartPp":0,"IOSta":"0x01000000"}]})"),
       [](const AreaNodeTable& t, const ServerLinkState&) {
         // Starting at point 62 there is room for two words, and the rest of the long text is
         // dropped. The second entry names node 256, one past the last slot, and is skipped.
         EXPECT_EQ(t.area[15].IOSta[255][62], 0xAAAAAAAAu);
         EXPECT_EQ(t.area[15].IOSta[255][63], 0xAAAAAAAAu);
         EXPECT_EQ(t.area[15].AreaFlag, 0u);
       }},
      {"lower-case polling", r(R"({"c_cmd":1008,"Polling":"y"})"),
       [](const AreaNodeTable&, const ServerLinkState& s) { EXPECT_EQ(s.m_bServerPolling, 5); }},
      {"resp_array not an array", R"({"resp_array":{"c_cmd":1001}})", nullptr},
      {"objects that are no objects", r(R"(1,"x",null,[2])"), nullptr},
  };
  StartSim();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The assignment destroys the previous table while the client still points at it, so the new
    // address has to be set before the client is used again.
    guarded = std::make_unique<GuardedTable>();
    client->SetNetworkTable(&guarded->table);
    // Clears what the previous case left, such as a time shift. The address and port are put back
    // because the client works on this same state object.
    state = ServerLinkState{};
    state.m_strServerIP = "127.0.0.1";
    state.m_strServerPort = sim->PortText();
    // 5 is neither on nor off, so a change to either value would show.
    state.m_bServerPolling = 5;
    // Kept on the heap because the point words alone take 16 x 256 x 64 x 4 bytes, one megabyte,
    // which is much for a stack.
    const auto before = std::make_unique<AreaNodeTable>(guarded->table);
    // The control command takes bare hex digits, so the "0x" that HexTextFromBytes puts in front
    // is cut off.
    ASSERT_EQ(sim->Control("REPLY " + HexTextFromBytes(c.reply.data(), c.reply.size()).substr(2)), "OK");
    // Serves only to fetch the queued reply. The request asks for points of area 0, whatever the
    // reply holds, and nothing reaches the table before ApplyReply.
    ASSERT_EQ(client->RequestIoStates("tarvo", 0, 1, 0, 63), 1);
    EXPECT_NO_THROW(client->ApplyReply());
    EXPECT_TRUE(guarded->GuardsIntact());
    if (c.check) {
      c.check(guarded->table, state);
    } else {
      EXPECT_EQ(std::memcmp(before.get(), &guarded->table, sizeof *before), 0) << "nothing may change";
    }
  }
}

// The server reports the folder of its day files as "ServerPath", with its trailing
// separator: the client's default event folder ("Files"/"Server") is taken from it and
// day-file names are appended to it directly.
TEST_F(LinkLoad, ServerPathNamesTheFolderOfTheDayFiles) {
  // Given without a trailing separator, so the "/" expected in the path below is one the server
  // adds.
  const std::string events = dir.File("events");
  std::filesystem::create_directory(events);
  StartSim(R"({"areas": []})", {"--events", events});
  ASSERT_EQ(client->ConnectAndLoadNetwork(false), 1);
  EXPECT_EQ(state.m_strServerPath, events + "/");
  EventRecord record{};
  // The year is held without its century: 26, 3 and 9 become 20260309 in the file name, with month
  // and day padded to two digits.
  record.year = 26, record.month = 3, record.day = 9;
  ASSERT_EQ(sim->Control("EVENT " + HexTextFromBytes(&record, sizeof record).substr(2)),
            "OK " + state.m_strServerPath.ToStdString() + "20260309.msg");
}

// A member of the wrong type is treated as if the server had not sent it: the old value stays and
// the load still succeeds.
TEST_F(LinkLoad, ServerInformationOfWrongTypesCountsAsMissing) {
  StartSim();
  state.m_strServerName = "old";
  // The three layout numbers are valid, as otherwise the load would stop at the layout check
  // before these values mattered. Only this first reply is replaced, and the area requests after
  // it get the server's normal answers.
  const std::string reply =
      R"({"resp_array":[{"c_cmd":1000,"name":5,"MemVersion":2306,"MemSize":548,"AreaNodeSize":2438336,"Users":"many","DutyType":-1,"db_used":"yes","ServerPath":"/a/","ClientPath":7}]})";
  ASSERT_EQ(sim->Control("REPLY " + HexTextFromBytes(reply.data(), reply.size()).substr(2)), "OK");
  EXPECT_EQ(client->ConnectAndLoadNetwork(false), 1);
  EXPECT_EQ(state.m_strServerName, "old");
  EXPECT_EQ(state.m_nMaxUsers, 0u);
  EXPECT_EQ(state.m_nServerDutyType, 0u);
  EXPECT_EQ(state.m_nDbUsed, 0);
  EXPECT_EQ(state.m_strServerPath, "");  // both paths or neither
}

// The node names of all 16 areas travel in one request of about 590 KB; the server keeps
// them and the point words, and hands them back on the next load.
TEST_F(LinkLoad, NodeNamesAndPointStatesUploadedAndReadBack) {
  StartSim();
  std::u16string name = u"Gate \u00e9";
  // No terminator is copied. The guarded table starts out zeroed, so the units behind the name are
  // already 0.
  std::copy(name.begin(), name.end(), guarded->table.area[1].NetIdName[254]);
  guarded->table.area[15].NetIdName[1][0] = u'Z';
  // Four different bytes in each word make a wrong byte order visible, both in the request text
  // and after reading back.
  guarded->table.area[1].IOSta[254][62] = 0x11223344;
  guarded->table.area[1].IOSta[254][63] = 0x55667788;
  ASSERT_EQ(client->SendNodeNames("tarvo", 0, 15, 1, 254), 1);
  ASSERT_EQ(client->SendIoStates("tarvo", 1, 254, 62, 70), 1);  // points past 63 are not sent
  const auto lines = sim->LogLines("JSON ");
  ASSERT_EQ(lines.size(), 2u);
  // The names of one area are 256 slots x 36 units x 2 bytes, 18432 bytes or 36864 hex digits, and
  // the "0x" makes 36866. So whole name blocks travel, although nodes 1 to 254 were asked for.
  EXPECT_GT(lines[0].size(), 16u * 36866);
  // Words go out low byte first, so 0x11223344 becomes 44332211. The closing bracket straight
  // after index 63 shows that points 64 to 70 were left out.
  EXPECT_NE(lines[1].find(R"("IO_Array":[{"IOSta":"0x44332211","Index":62},{"IOSta":"0x88776655","Index":63}])"),
            std::string::npos);

  // An empty table makes sure that the values found below came back from the server and are not
  // the ones written above.
  guarded = std::make_unique<GuardedTable>();
  client->SetNetworkTable(&guarded->table);
  ASSERT_EQ(client->ConnectAndLoadNetwork(false), 1);
  const AreaInfo& a1 = guarded->table.area[1];
  EXPECT_EQ(std::u16string(a1.NetIdName[254], name.size()), name);
  EXPECT_EQ(a1.IOSta[254][62], 0x11223344u);
  EXPECT_EQ(a1.IOSta[254][63], 0x55667788u);
  EXPECT_EQ(guarded->table.area[15].NetIdName[1][0], 0) << "area 15 has no polled node to load";
}

}  // namespace
}  // namespace vigil::test
