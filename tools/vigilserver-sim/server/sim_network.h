#pragma once
// The stand-in server's network: its own network table (the same byte image the client
// copies), the simulated controllers behind it, and the answers to the JSON commands
// and controller frames that the client sends.
#include <json/json.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "direct_control.h"
#include "link/area_node_table.h"
#include "sim_controller.h"
#include "sim_controller_lifts.h"
#include "sim_reader_memory.h"

namespace vigil::sim {

// Values of the c_cmd 1000 reply.
struct ServerInfo {
  std::string name = "vigilserver-sim";
  uint32_t users = 50000;
  uint32_t dutyType = 0;
  bool dbUsed = false;
  std::string serverPath;
  std::string clientPath;
  bool sendLayout = true;  // false: the reply carries no "MemVersion"
  uint32_t memVersion = kMemVersion;
  uint32_t memSize = kMemSize;
  uint32_t areaNodeSize = kAreaNodeSize;
};

// What a simulated controller keeps besides its words in the network table.
struct Controller {
  DirectControlState direct;                            // I/O, doors and readers
  uint32_t commandCount = 0;
  std::map<uint8_t, std::vector<uint8_t>> lastParams;   // per command code
  ControllerModel model;                                // what the downloads write
  LiftControllers lifts;                                // lift floor tables, own and behind it
  ReaderBank readers;                                   // readers keeping their own users
};

class Network {
 public:
  Network();

  // Reads the configuration file (see --help); false with `error` set on a bad file.
  bool Load(const std::string& path, std::string& error);

  // Answers one JSON request. A request that does not parse, lacks a key its command
  // needs or carries one the server does not know is refused: `refusal` says why and
  // the reply is {"error": <the same text>}, without "resp_array".
  std::string AnswerJson(const std::string& request, std::string& refusal);

  // Answers one complete frame. `status` (-1: the controller's own) replaces the status
  // byte; a replaced status other than the controller's own refuses the command, which
  // then changes nothing in the controller. Empty when the frame's controller does not
  // answer.
  std::vector<uint8_t> AnswerFrame(const std::vector<uint8_t>& frame, int status);

  void SetSilent(int area, int node, bool silent);
  // The configured controller at (area, node), or null.
  Controller* FindController(int area, int node);
  // "outputs=.. commands=.. point0=.. last=<code>:<hex>,... di=.. do=.. ..." of one
  // controller (the last part from DescribeDirectControl).
  std::string Describe(int area, int node) const;

  AreaNodeTable& Table() { return *m_table; }
  ServerInfo& Info() { return m_info; }
  bool Polling() const { return m_polling; }

 private:
  Json::Value AnswerCommand(const Json::Value& cmd);
  std::vector<uint8_t> RunCommand(int area, const std::vector<uint8_t>& body, bool extended,
                                  int& status);

  std::unique_ptr<AreaNodeTable> m_table;
  ServerInfo m_info;
  bool m_polling = true;
  std::map<int, Controller> m_controllers;  // key area * 256 + node
  std::map<int, bool> m_silent;
  int16_t m_timeShift[kAreaCount] = {};
};

}  // namespace vigil::sim
