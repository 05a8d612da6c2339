#include "sim_network.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "io_control.h"
#include "link/hex_text.h"
#include "parking_control.h"
#include "platform/codepage.h"
#include "request_check.h"
#include "reader_control.h"
#include "sim_dio_family.h"
#include "sim_mailbox_lift.h"
#include "sim_point_states.h"

namespace vigil::sim {

namespace {

// The information and door-number queries have one answer per controller, whichever
// dialog asks: the node's "version" and door keys are also what its controller model
// reports (the model's own settings change them later, by FIRMWARE and DOORS).
void SeedControllerModel(const Json::Value& nodeConfig, Controller& ctl) {
  ControllerSettings& settings = ctl.model.settings;
  if (nodeConfig.isMember("version")) settings.firmware = ctl.direct.version;
  if (nodeConfig.isMember("reader_doors")) {
    std::copy(std::begin(ctl.direct.readerDoor), std::end(ctl.direct.readerDoor),
              settings.doors.begin());
    settings.doorsSet = true;
  } else if (nodeConfig.isMember("door")) {
    settings.doors.fill(ctl.direct.door);
    settings.doorsSet = true;
  }
}

// Whether the controller model answers a command before the direct-control state: a
// misbehaving node answers everything through it; the information query (0x24 alone),
// the parameter query (0x12 alone, except on families 0 to 2, whose 0x12 lists the
// readers behind the controller) and the sub-node list of a 0xC5 controller (0x12 0x05)
// are the model's. Everything else goes to the direct-control state first.
bool ModelAnswersFirst(const ControllerModel& model, uint8_t family, uint8_t ctlCode,
                       const std::vector<uint8_t>& body) {
  if (model.Misbehaves()) return true;
  const uint8_t code = body[1];
  if (code == 0x24) return body.size() == 2;
  if (code != 0x12) return false;
  if (body.size() == 2) return family > 2;
  return body.size() == 3 && body[2] == 0x05 && ctlCode == 0xC5;
}

void StoreName(char16_t* field, const std::string& utf8) {
  const std::u16string text = Utf16FromUtf8(utf8);
  const size_t n = std::min(text.size(), static_cast<size_t>(kNameChars - 1));
  std::fill(field, field + kNameChars, u'\0');
  std::copy(text.begin(), text.begin() + static_cast<long>(n), field);
}

// Every lookup checks the value's type first: a request or configuration of another
// shape gives the fallback, never a JSON exception.
int IntOf(const Json::Value& obj, const char* key, int fallback) {
  return obj.isObject() && obj.isMember(key) && obj[key].isInt() ? obj[key].asInt() : fallback;
}

bool In(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

Network::Network() : m_table(std::make_unique<AreaNodeTable>()) {
  for (auto& area : m_table->area) std::fill(std::begin(area.NodeStatus), std::end(area.NodeStatus), kNodeOffline);
}

bool Network::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  Json::CharReaderBuilder builder;
  Json::Value root;
  if (!Json::parseFromStream(builder, in, &root, &error) || !root.isObject()) {
    error = path + ": " + (error.empty() ? "not a JSON object" : error);
    return false;
  }
  if (root["name"].isString()) m_info.name = root["name"].asString();
  if (root["users"].isUInt()) m_info.users = root["users"].asUInt();
  if (root["duty_type"].isUInt()) m_info.dutyType = root["duty_type"].asUInt();
  if (root["db_used"].isBool()) m_info.dbUsed = root["db_used"].asBool();
  if (root["server_path"].isString()) m_info.serverPath = root["server_path"].asString();
  if (root["client_path"].isString()) m_info.clientPath = root["client_path"].asString();
  if (root["polling"].isBool()) m_polling = root["polling"].asBool();
  if (root.isMember("layout")) {
    const Json::Value& layout = root["layout"];
    m_info.sendLayout = !layout.isNull();
    if (layout.isObject()) {
      m_info.memVersion = layout.get("MemVersion", m_info.memVersion).asUInt();
      m_info.memSize = layout.get("MemSize", m_info.memSize).asUInt();
      m_info.areaNodeSize = layout.get("AreaNodeSize", m_info.areaNodeSize).asUInt();
    }
  }
  for (const Json::Value& a : root["areas"]) {
    const int area = IntOf(a, "area", -1);
    if (!In(area, 0, kAreaCount - 1)) {
      error = path + ": an area number must lie in 0 to 15";
      return false;
    }
    AreaInfo& info = m_table->area[area];
    if (a["name"].isString()) StoreName(info.AreaName, a["name"].asString());
    info.AreaFlag = a["flag"].isUInt() ? a["flag"].asUInt() : kAreaActive;
    m_timeShift[area] = static_cast<int16_t>(IntOf(a, "time_shift", 0));
    for (const Json::Value& n : a["nodes"]) {
      const int node = IntOf(n, "node", -1);
      if (!In(node, 1, 254)) {
        error = path + ": a node number must lie in 1 to 254";
        return false;
      }
      info.NetFamily[node] = static_cast<uint8_t>(IntOf(n, "family", 0));
      info.CtlCode[node] = static_cast<uint8_t>(IntOf(n, "ctl_code", 0));
      info.PollNode[node] = n.get("polled", true).asBool() ? 1 : 0;
      info.NodeStatus[node] = n.get("online", true).asBool() ? kNodeOnline : kNodeOffline;
      if (n["name"].isString()) StoreName(info.NetIdName[node], n["name"].asString());
      const Json::Value& points = n["points"];
      if (!points.isNull() && !points.isObject()) {
        error = path + ": \"points\" must be an object of point numbers";
        return false;
      }
      for (const std::string& key : points.getMemberNames()) {
        const int p = std::atoi(key.c_str());
        if (In(p, 0, kPointsPerNode - 1) && points[key].isUInt()) {
          info.IOSta[node][p] = points[key].asUInt();
        }
      }
      Controller& ctl = m_controllers[area * 256 + node];
      LoadDirectControl(n, node, ctl.direct);
      MirrorPointStates({static_cast<uint8_t>(node), info.NetFamily[node], info.CtlCode[node]},
                        ctl.direct, info.IOSta[node]);
      if (n["mailboxes"].isUInt()) {
        AddMailboxes(info.IOSta[node], static_cast<int>(n["mailboxes"].asUInt()));
      }
      SeedControllerModel(n, ctl);
      LoadLiftModels(n, ctl.lifts);
      ctl.readers.present = n.isMember("reader_model") || n.isMember("reader_node");
      ctl.readers.model = static_cast<uint8_t>(IntOf(n, "reader_model", 0));
      ctl.readers.node = n.get("reader_node", false).asBool();
      ctl.readers.own = ReaderMemory(info.CtlCode[node]);  // a reader node's model is its code
    }
  }
  return true;
}

std::string Network::AnswerJson(const std::string& request, std::string& refusal) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value doc;
  std::string errors;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  // The reader throws rather than returns on some input (nesting past its depth limit):
  // such a request is refused like any other text that is not JSON.
  try {
    refusal = reader->parse(request.data(), request.data() + request.size(), &doc, &errors)
                  ? RequestProblem(doc)
                  : "not JSON: " + errors;
  } catch (const Json::Exception& e) {
    refusal = std::string("not JSON: ") + e.what();
  }
  if (!refusal.empty()) {
    Json::Value error(Json::objectValue);
    error["error"] = refusal;
    return Json::writeString(writer, error);
  }
  Json::Value reply(Json::objectValue);
  Json::Value& replies = reply["resp_array"] = Json::Value(Json::arrayValue);
  for (const Json::Value& cmd : doc["cmd_array"]) {
    for (Json::Value& r : [&] {
           Json::Value one = AnswerCommand(cmd);
           return one.isArray() ? one : Json::Value(Json::arrayValue);
         }()) {
      replies.append(r);
    }
  }
  return Json::writeString(writer, reply);
}

// One command object gives an array of reply objects (a point-state request of the
// table load covers several nodes).
Json::Value Network::AnswerCommand(const Json::Value& cmd) {
  Json::Value out(Json::arrayValue);
  if (!cmd.isObject() || !cmd["c_cmd"].isInt()) return out;
  const int code = cmd["c_cmd"].asInt();
  Json::Value r(Json::objectValue);
  r["c_cmd"] = code;
  const int area = IntOf(cmd, "Area", -1);
  switch (code) {
    case 1000:
      // The layout values and the two folders only when the request asks for them.
      r["name"] = m_info.name;
      if (m_info.sendLayout && cmd.isMember("MemVersion")) {
        r["MemVersion"] = m_info.memVersion;
        r["MemSize"] = m_info.memSize;
        r["AreaNodeSize"] = m_info.areaNodeSize;
      }
      r["db_used"] = m_info.dbUsed;
      r["Users"] = m_info.users;
      r["DutyType"] = m_info.dutyType;
      if (cmd.isMember("ServerPath")) r["ServerPath"] = m_info.serverPath;
      if (cmd.isMember("ClientPath")) r["ClientPath"] = m_info.clientPath;
      break;
    case 1001: {
      const int first = IntOf(cmd, "Start Node", 1), last = IntOf(cmd, "End Node", 254);
      if (!In(area, 0, kAreaCount - 1) || !In(first, 0, 255) || !In(last, first, 255)) break;
      const AreaInfo& info = m_table->area[area];
      const size_t count = static_cast<size_t>(last - first + 1);
      r["Area"] = area;
      r["Start Node"] = first;
      r["End Node"] = last;
      std::string poll, online;
      for (int n = first; n <= last; ++n) {
        poll += info.PollNode[n] ? '1' : '0';
        online += info.NodeStatus[n] == kNodeOnline ? '1' : '0';
      }
      if (cmd.isMember("AreaFlag")) r["AreaFlag"] = info.AreaFlag;
      if (cmd.isMember("PollNode")) r["PollNode"] = poll;
      if (cmd.isMember("Online")) r["Online"] = online;
      if (cmd.isMember("NetFamily")) r["NetFamily"] = HexTextFromBytes(info.NetFamily + first, count);
      if (cmd.isMember("CtlCode")) r["CtlCode"] = HexTextFromBytes(info.CtlCode + first, count);
      if (cmd.isMember("AreaName")) r["AreaName"] = HexTextFromBytes(info.AreaName, sizeof info.AreaName);
      if (cmd.isMember("NetIdName")) {
        r["NetIdName"] = HexTextFromBytes(info.NetIdName[first], count * sizeof info.NetIdName[0]);
      }
      if (cmd.isMember("TimeShift")) r["TimeShift"] = m_timeShift[area];
      break;
    }
    case 1002: {
      const int node = IntOf(cmd, "Node", -1);
      const int from = IntOf(cmd, "StartPp", 0), to = IntOf(cmd, "EndPp", 63);
      if (!In(area, 0, kAreaCount - 1)) break;
      const AreaInfo& info = m_table->area[area];
      const auto nodeReply = [&](int n, int p0, int p1) {
        Json::Value obj(Json::objectValue);
        obj["c_cmd"] = 1002;
        obj["Area"] = area;
        obj["Node"] = n;
        Json::Value& arr = obj["IO_Array"] = Json::Value(Json::arrayValue);
        for (int p = std::max(p0, 0); p <= std::min(p1, kPointsPerNode - 1); ++p) {
          Json::Value e(Json::objectValue);
          e["Index"] = p;
          e["IOSta"] = HexTextFromBytes(&info.IOSta[n][p], sizeof(uint32_t));
          arr.append(e);
        }
        out.append(obj);
      };
      // The table load asks with "Node" = the area and a node range in StartPp/EndPp:
      // it gets every polled node of the range with all its points. A single node's
      // request (floor plans) gets that node's points of the range.
      bool nodeCovered = false;
      if (node == area) {
        for (int n = std::max(from, 1); n <= std::min(to, 254); ++n) {
          if (!info.PollNode[n]) continue;
          nodeReply(n, 0, kPointsPerNode - 1);
          nodeCovered = nodeCovered || n == node;
        }
      }
      if (!nodeCovered && In(node, 0, 255)) nodeReply(node, from, to);
      return out;
    }
    case 1006: {
      if (!In(area, 0, kAreaCount - 1) || !cmd["NetIdName"].isString()) break;
      AreaInfo& info = m_table->area[area];
      DecodeHexText(cmd["NetIdName"].asString(), reinterpret_cast<uint8_t*>(info.NetIdName),
                    sizeof info.NetIdName);
      break;
    }
    case 1007: {
      const int node = IntOf(cmd, "Node", -1);
      if (!In(area, 0, kAreaCount - 1) || !In(node, 0, 255)) break;
      for (const Json::Value& e : cmd["IO_Array"]) {
        const int p = IntOf(e, "Index", -1);
        if (In(p, 0, kPointsPerNode - 1) && e["IOSta"].isString()) {
          DecodeHexText(e["IOSta"].asString(),
                        reinterpret_cast<uint8_t*>(&m_table->area[area].IOSta[node][p]),
                        sizeof(uint32_t));
        }
      }
      break;
    }
    case 1008: {
      // The reply reports the polling state as it was before this change.
      r["Polling"] = m_polling ? "Y" : "N";
      const std::string want = cmd["Polling"].isString() ? cmd["Polling"].asString() : "";
      if (want == "Y") m_polling = true;
      if (want == "N") m_polling = false;
      break;
    }
    default:
      break;
  }
  out.append(r);
  return out;
}

std::vector<uint8_t> Network::AnswerFrame(const std::vector<uint8_t>& frame, int status) {
  enum { Short, Extended, Raw } kind;
  int area = 0;
  size_t header = 0;
  if (frame.size() >= 2 && (frame[0] & 0xF0) == 0xA0) {
    kind = Short, area = frame[0] & 0x0F, header = 2;
  } else if (frame.size() >= 6 && frame[0] == 0xFF) {
    kind = Extended, area = frame[4] >> 4, header = 6;
  } else if (frame.size() >= 8) {
    kind = Raw, area = frame[0] & 0x0F, header = 8;
  } else {
    return {};
  }
  const std::vector<uint8_t> body(frame.begin() + static_cast<long>(header), frame.end());
  if (body.empty()) return {};
  const int key = area * 256 + body[0];
  if (!m_controllers.count(key) || m_silent[key]) return {};  // no controller answers

  // A forced status other than the controller's own answer is a refusal: the controller
  // is left as it was before the command, only its arrival is remembered.
  std::optional<Controller> before;
  std::unique_ptr<AreaInfo> tableBefore;
  if (status >= 0) {
    before = m_controllers[key];
    tableBefore = std::make_unique<AreaInfo>(m_table->area[area]);
  }
  int ownStatus = 0;
  const std::vector<uint8_t> data = RunCommand(area, body, kind == Extended, ownStatus);
  if (before && status != ownStatus) {
    Controller& ctl = m_controllers[key];
    before->commandCount = ctl.commandCount;
    before->lastParams = std::move(ctl.lastParams);
    ctl = std::move(*before);
    m_table->area[area] = *tableBefore;
  }
  std::vector<uint8_t> replyBody{body[0], static_cast<uint8_t>(status >= 0 ? status : ownStatus)};
  replyBody.insert(replyBody.end(), data.begin(), data.end());

  std::vector<uint8_t> reply;
  const auto len = static_cast<uint16_t>(replyBody.size());
  switch (kind) {
    case Short:
      reply = {static_cast<uint8_t>(0xA0 | area), static_cast<uint8_t>(len)};
      break;
    case Extended:
      reply = {0xFF, 0x00, 0x5A, 0xA5, static_cast<uint8_t>(area << 4 | len >> 8),
               static_cast<uint8_t>(len & 0xFF)};
      break;
    case Raw:
      reply = {static_cast<uint8_t>(area), static_cast<uint8_t>(len), 0x72, 0x1D, 0, 0, 0,
               static_cast<uint8_t>(len)};
      break;
  }
  reply.insert(reply.end(), replyBody.begin(), replyBody.end());
  return reply;
}

// The simulated controller. A node set to misbehave (off line, a forced status) answers
// every command through its download model, which takes nothing in. Otherwise the
// mailbox, lift and DIO-family commands act on its point words, the parking, reader and
// I/O commands on its direct-control state (the outputs mirrored in point word 0 of the
// network table, the doors and I/O in the words of MirrorPointStates), the download commands go to its controller
// model, and every other command is remembered and acknowledged.
std::vector<uint8_t> Network::RunCommand(int area, const std::vector<uint8_t>& body,
                                         bool extended, int& status) {
  const int node = body[0];
  Controller& ctl = m_controllers[area * 256 + node];
  AreaInfo& info = m_table->area[area];
  ++ctl.commandCount;
  if (body.size() < 2) {
    status = extended ? 4 : 1;
    return {};
  }
  const uint8_t code = body[1];
  ctl.lastParams[code].assign(body.begin() + 2, body.end());
  const uint8_t family = info.NetFamily[node];
  const NodeIdentity id{static_cast<uint8_t>(node), family, info.CtlCode[node]};
  bool handled = false;
  std::vector<uint8_t> data;
  if (ModelAnswersFirst(ctl.model, family, info.CtlCode[node], body)) {
    return ctl.model.Run(family, info.CtlCode[node], m_info.users, body, status, handled);
  }
  if (RunReaderMemoryCommand(ctl.readers, family, body, data, status) ||
      RunMailboxLiftCommand(body, info.IOSta[node], data, status) ||
      RunDioCommand(id, body, info.IOSta[node], data, status)) {
    return data;
  }
  if (RunLiftCommand(ctl.lifts, family, body, status, data)) return data;
  const uint8_t outputsBefore = ctl.direct.outputs;
  if ((extended && RunParkingCommand(ctl.direct.parking, body, data, status)) ||
      RunReaderCommand(ctl.direct, id, body, data, status) ||
      RunIoCommand(ctl.direct, id, body, data, status)) {
    if (ctl.direct.outputs != outputsBefore) {
      info.IOSta[node][0] = (info.IOSta[node][0] & ~0xFFu) | ctl.direct.outputs;
    }
    MirrorPointStates(id, ctl.direct, info.IOSta[node]);
    return data;
  }
  if (ControllerModel::Handles(code)) {
    data = ctl.model.Run(family, info.CtlCode[node], m_info.users, body, status, handled);
    if (handled) return data;
  }
  status = extended ? 4 : 1;
  return {};
}

void Network::SetSilent(int area, int node, bool silent) { m_silent[area * 256 + node] = silent; }

Controller* Network::FindController(int area, int node) {
  const auto it = m_controllers.find(area * 256 + node);
  return it == m_controllers.end() ? nullptr : &it->second;
}

std::string Network::Describe(int area, int node) const {
  const auto it = m_controllers.find(area * 256 + node);
  if (it == m_controllers.end()) return "no controller";
  const Controller& ctl = it->second;
  std::ostringstream out;
  out << "outputs=" << static_cast<int>(ctl.direct.outputs) << " commands=" << ctl.commandCount
      << " point0=" << m_table->area[area].IOSta[node][0] << " last=";
  bool firstEntry = true;
  for (const auto& [code, params] : ctl.lastParams) {
    out << (firstEntry ? "" : ",") << HexTextFromBytes(&code, 1).substr(2) << ':'
        << HexTextFromBytes(params.data(), params.size()).substr(2);
    firstEntry = false;
  }
  out << ' ' << DescribeDirectControl(ctl.direct);
  return out.str();
}

}  // namespace vigil::sim
