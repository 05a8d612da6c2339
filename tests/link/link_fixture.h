#pragma once
// A link to a freshly started vigilserver-sim, with a network table fenced by guard
// bytes so that a write past its ends shows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "link/area_node_table.h"
#include "link/json_client.h"
#include "platform/profile.h"
#include "sim_process.h"
#include "test_support.h"

namespace vigil::test {

struct GuardedTable {
  uint8_t before[4096];
  AreaNodeTable table;
  uint8_t after[4096];

  GuardedTable() {
    std::memset(before, 0xA5, sizeof before);
    std::memset(&table, 0, sizeof table);
    std::memset(after, 0xA5, sizeof after);
  }
  bool GuardsIntact() const {
    for (uint8_t b : before) if (b != 0xA5) return false;
    for (uint8_t b : after) if (b != 0xA5) return false;
    return true;
  }
};

// Two areas: area 0 with nodes 3 (family 5, "Door A") and 200 (family 22), area 1 with
// node 254 only.
inline const char* kSmallNetwork = R"({
  "name": "Site \u00e9", "users": 60000, "duty_type": 2, "db_used": true,
  "server_path": "/srv/events/", "client_path": "/srv/client/",
  "areas": [
    {"area": 0, "name": "Lobby", "flag": 3, "time_shift": 8,
     "nodes": [{"node": 3, "family": 5, "name": "Door A", "points": {"0": 7, "63": 4660}},
               {"node": 200, "family": 22, "ctl_code": 197, "online": false}]},
    {"area": 1, "nodes": [{"node": 254, "family": 9}]}
  ]})";

class LinkFixture : public ::testing::Test {
 protected:
  // Short waits for the failures these tests provoke (the defaults are the program's),
  // still long enough that a loaded machine answers in time.
  static CJsonClient::Timings FastTimings() {
    CJsonClient::Timings t;
    t.linkWaitMs = 300;
    t.receiveTimeoutMs = 1500;  // generous for a loaded 2-core machine
    t.connectTimeoutMs = 2000;
    return t;
  }

  // For a server that sends one reply in pieces with pauses of a few milliseconds: a
  // quiet gap of seconds, so that however late a loaded machine wakes either side, a
  // pause never grows into a gap that ends the reply early.
  static CJsonClient::Timings PiecesTimings() {
    CJsonClient::Timings t = FastTimings();
    t.gapMs = 10000;
    return t;
  }

  void StartSim(const std::string& config = kSmallNetwork,
                const std::vector<std::string>& extra = {}) {
    sim = std::make_unique<SimProcess>(dir.Path(), config, extra);
    ASSERT_TRUE(sim->Running());
    state.m_strServerIP = "127.0.0.1";
    state.m_strServerPort = sim->PortText();
    ResetClient(FastTimings());
  }

  void ResetClient(const CJsonClient::Timings& timings) {
    client = std::make_unique<CJsonClient>(state, timings);
    client->SetNetworkTable(&guarded->table);
    client->SetProfile(&profile);
  }

  // Sends a request made of one command object through the generic cycle.
  int Send(const std::string& commandJson, const wxString& user = "tarvo") {
    Json::Value cmd;
    Json::Reader().parse(commandJson, cmd);
    client->RequestDocument() = Json::Value(Json::objectValue);
    client->RequestDocument()["cmd_array"].append(cmd);
    return client->SendRequest(user);
  }

  int ReplyCode() const {
    const Json::Value& r = client->ReplyDocument()["resp_array"];
    return r.isArray() && !r.empty() ? r[0]["c_cmd"].asInt() : -1;
  }

  std::string Stat(const std::string& key) {
    const std::string stats = sim->Control("STATS");
    const size_t at = stats.find(key + "=");
    if (at == std::string::npos) return {};
    const size_t end = stats.find(' ', at);
    return stats.substr(at + key.size() + 1, end == std::string::npos ? end : end - at - key.size() - 1);
  }

  TempDir dir;
  Profile profile{dir.File("profile.conf")};
  MessageRecorder messages;
  std::unique_ptr<GuardedTable> guarded = std::make_unique<GuardedTable>();
  ServerLinkState state;
  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<CJsonClient> client;
};

}  // namespace vigil::test
