// Loading the network table from the server's replies, and applying replies to it.
// Every value taken from a reply is type-checked (a value of the wrong type counts as
// missing) and range-checked before it selects a place in the table; every copy stops
// at the end of its field.
#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "link/area_node_table.h"
#include "link/hex_text.h"
#include "link/json_client.h"
#include "link/request_builders.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace vigil {

namespace {

const wxString kLoadUser = "tarvo";

// The object test comes first because jsoncpp's isMember is not meant for numbers, texts or
// arrays; a member that is null counts as missing.
bool Present(const Json::Value& obj, const char* key) {
  return obj.isObject() && obj.isMember(key) && !obj[key].isNull();
}

// On failure `out` keeps its value, here and in the two readers below, so a caller's default
// survives a missing key.
bool GetInt(const Json::Value& obj, const char* key, int64_t& out) {
  if (!Present(obj, key) || !obj[key].isInt64()) return false;
  out = obj[key].asInt64();
  return true;
}

// A negative number or one above 32 bits is not isUInt and counts as missing.
bool GetUInt(const Json::Value& obj, const char* key, uint32_t& out) {
  if (!Present(obj, key) || !obj[key].isUInt()) return false;
  out = obj[key].asUInt();
  return true;
}

bool GetText(const Json::Value& obj, const char* key, std::string& out) {
  if (!Present(obj, key) || !obj[key].isString()) return false;
  out = obj[key].asString();
  return true;
}

bool InRange(int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; }

// A lock of the shared table's mutex when `table` is the table in use (`inUse`), else
// none: a load's private copy is touched by the loading thread alone, and locking the
// shared table for it would hold up that table's readers for nothing.
template <typename Lock>
Lock LockIfInUse(const AreaNodeTable* table, const AreaNodeTable* inUse) {
  // A default-constructed lock owns no mutex, so callers can hold the result either way; a null
  // table takes no lock.
  return table && table == inUse ? Lock(AreaNodeTableMutex()) : Lock();
}

using ReadLock = std::shared_lock<std::shared_mutex>;
using WriteLock = std::unique_lock<std::shared_mutex>;

// "1" per node from `first` to `last`; characters past the text leave their nodes alone.
template <typename Set>
void ApplyNodeCharacters(const std::string& text, int first, int last, Set set) {
  // With `first` 1 and the text "101", node 1 is set on, 2 off and 3 on, and node 4 onwards keeps
  // its value. A character other than '1' means off.
  for (int node = first; node <= last; ++node) {
    const size_t i = static_cast<size_t>(node - first);
    if (i >= text.size()) break;
    set(node, text[i] == '1');
  }
}

// Copies a point-state hex text into a node's 64 words from `point` on.
void ApplyPointText(AreaInfo& info, int node, int point, const std::string& hex) {
  // The limit is counted from `point` to the end of this node's row, in bytes, so a long text
  // cannot run into the next node's words.
  auto* words = reinterpret_cast<uint8_t*>(&info.IOSta[node][point]);
  DecodeHexText(hex, words, static_cast<size_t>(kPointsPerNode - point) * sizeof(uint32_t));
}

// Each field is optional: one that is missing leaves what the table held. The caller holds the
// write lock when the table is the one in use.
void ApplyAreaReply(const Json::Value& obj, AreaNodeTable& table, ServerLinkState& state) {
  int64_t area = 0, first = 0, last = 0;
  if (!GetInt(obj, "Area", area) || !GetInt(obj, "Start Node", first) ||
      !GetInt(obj, "End Node", last)) {
    return;
  }
  // One bad number drops the whole object before anything is stored, because all three are used as
  // indexes or loop bounds below.
  if (!InRange(area, 0, kAreaCount - 1) || !InRange(first, 0, kNodeSlots - 1) ||
      !InRange(last, 0, kNodeSlots - 1)) {
    return;
  }
  AreaInfo& info = table.area[area];
  const int f = static_cast<int>(first), l = static_cast<int>(last);
  std::string text;
  uint32_t flag = 0;
  if (GetUInt(obj, "AreaFlag", flag)) info.AreaFlag = flag;
  if (GetText(obj, "PollNode", text)) {
    ApplyNodeCharacters(text, f, l, [&](int n, bool on) { info.PollNode[n] = on ? 1 : 0; });
  }
  if (GetText(obj, "Online", text)) {
    ApplyNodeCharacters(text, f, l,
                        [&](int n, bool on) { info.NodeStatus[n] = on ? kNodeOnline : kNodeOffline; });
  }
  if (GetText(obj, "NetFamily", text)) {
    // The hex texts start at "Start Node" too, but are limited by the end of the array and not by
    // "End Node".
    DecodeHexText(text, info.NetFamily + f, static_cast<size_t>(kNodeSlots - f));
  }
  if (GetText(obj, "CtlCode", text)) {
    DecodeHexText(text, info.CtlCode + f, static_cast<size_t>(kNodeSlots - f));
  }
  if (GetText(obj, "AreaName", text)) {
    DecodeHexText(text, reinterpret_cast<uint8_t*>(info.AreaName), sizeof info.AreaName);
  }
  if (GetText(obj, "NetIdName", text)) {
    // The names lie in consecutive rows, so one text fills several nodes' names; the limit is the
    // size of the rows left from `f` on.
    DecodeHexText(text, reinterpret_cast<uint8_t*>(info.NetIdName[f]),
                  static_cast<size_t>(kNodeSlots - f) * sizeof info.NetIdName[0]);
  }
  const Json::Value& points = obj["IO_Array"];
  if (points.isArray()) {
    // Both values carry over to later entries that omit them, and `start` is not advanced by a
    // stored text. The -1 makes entries be skipped until both have been given.
    int64_t node = -1, start = -1;
    for (const Json::Value& entry : points) {
      int64_t v = 0;
      if (GetInt(entry, "Node", v)) node = v;
      if (GetInt(entry, "StartPp", v)) start = v;
      if (!InRange(node, 0, kNodeSlots - 1) || !InRange(start, 0, kPointsPerNode - 1)) continue;
      if (GetText(entry, "IOSta", text)) {
        ApplyPointText(info, static_cast<int>(node), static_cast<int>(start), text);
      }
    }
  }
  int64_t shift = 0;
  // The shift is kept in the state and not in the table, which is why TakeOverNetwork copies it
  // separately.
  if (GetInt(obj, "TimeShift", shift)) state.m_timeShift[area] = static_cast<int16_t>(shift);
}

// The object names one node; its entries each give the first point to store at, and their text
// fills the words from there.
void ApplyPointReply(const Json::Value& obj, AreaNodeTable& table) {
  int64_t area = 0, node = 0;
  if (!GetInt(obj, "Area", area) || !GetInt(obj, "Node", node)) return;
  if (!InRange(area, 0, kAreaCount - 1) || !InRange(node, 0, kNodeSlots - 1)) return;
  const Json::Value& points = obj["IO_Array"];
  if (!points.isArray()) return;
  int64_t index = -1;  // an entry without "Index" reuses the previous one's
  std::string text;
  for (const Json::Value& entry : points) {
    int64_t v = 0;
    if (GetInt(entry, "Index", v)) index = v;
    if (!InRange(index, 0, kPointsPerNode - 1)) continue;
    if (GetText(entry, "IOSta", text)) {
      ApplyPointText(table.area[area], static_cast<int>(node), static_cast<int>(index), text);
    }
  }
}

}  // namespace

// Returns 0 as well when the link is busy or this thread already holds it; code running inside an
// exchange has to use the Locked form.
int CJsonClient::ApplyReply() {
  auto lock = AcquireLink();
  if (!lock) return 0;
  return ApplyReplyLocked();
}

int CJsonClient::ApplyReplyLocked() { return ApplyReplyTo(Table(), m_state); }

// The caller holds the link, since m_reply belongs to the exchange just made. The count returned
// includes objects that were skipped; without a table, the polling value is still stored.
int CJsonClient::ApplyReplyTo(AreaNodeTable* table, ServerLinkState& state) {
  const Json::Value& replies = m_reply["resp_array"];
  if (!replies.isArray()) return 0;
  // One write lock spans the whole array, so readers do not see a reply half applied. It is taken
  // with the link already held: link first, then the table's mutex.
  const auto write = LockIfInUse<WriteLock>(table, Table());
  for (const Json::Value& obj : replies) {
    int64_t code = 0;
    if (!GetInt(obj, "c_cmd", code)) continue;
    if (code == 1001 && table) {
      ApplyAreaReply(obj, *table, state);
    } else if (code == 1002 && table) {
      ApplyPointReply(obj, *table);
    } else if (code == 1008) {
      std::string polling;
      if (GetText(obj, "Polling", polling)) {
        // Any other text leaves the polling value as it was.
        if (polling == "Y") state.m_bServerPolling = 1;
        if (polling == "N") state.m_bServerPolling = 0;
      }
    }
  }
  return static_cast<int>(replies.size());
}

// Runs as the reply handler, under the link. False means a layout mismatch, with `failure` set;
// what was stored before that point stays in the state.
bool CJsonClient::ApplyServerInfo(ServerLinkState& state, wxString& failure) {
  const Json::Value& replies = m_reply["resp_array"];
  if (!replies.isArray()) return true;
  std::string text;
  for (const Json::Value& obj : replies) {
    int64_t code = 0;
    if (!GetInt(obj, "c_cmd", code) || code != 1000) continue;
    if (GetText(obj, "name", text)) state.m_strServerName = FromUtf8(text);
    uint32_t version = 0, memSize = 0, tableSize = 0;
    const bool hasVersion = Present(obj, "MemVersion");
    // Present is used here instead of GetUInt so that a layout value of the wrong type reaches the
    // comparison below and fails it, where an absent one skips the block.
    if (hasVersion && Present(obj, "MemSize") && Present(obj, "AreaNodeSize")) {
      if (Present(obj, "db_used") && (obj["db_used"].isBool() || obj["db_used"].isIntegral())) {
        state.m_nDbUsed = obj["db_used"].asBool() ? 1 : 0;
      }
      uint32_t value = 0;
      // Unlike the name, which keeps its old value, a missing count or duty type is stored as 0.
      state.m_nMaxUsers = GetUInt(obj, "Users", value) ? value : 0;
      state.m_nServerDutyType = GetUInt(obj, "DutyType", value) ? value : 0;
      // A layout value of the wrong type cannot be the expected one.
      if (!GetUInt(obj, "MemVersion", version) || !GetUInt(obj, "MemSize", memSize) ||
          !GetUInt(obj, "AreaNodeSize", tableSize) || version != kMemVersion ||
          memSize != kMemSize || tableSize != kAreaNodeSize) {
        failure = "Please Update VigilServer Program to Version 10.2.1 or later !";
        return false;
      }
    }
    std::string serverPath, clientPath;
    // The two paths are replaced together or not at all.
    if (GetText(obj, "ServerPath", serverPath) && GetText(obj, "ClientPath", clientPath)) {
      state.m_strServerPath = FromUtf8(serverPath);
      state.m_strClientPath = FromUtf8(clientPath);
    }
  }
  return true;
}

// Asks for the area's status first, because the polled nodes in that reply decide whether names
// and point states are requested, and for which nodes.
int CJsonClient::LoadArea(int area, AreaNodeTable* table, ServerLinkState& state, wxString& failure) {
  const wxString address = state.m_strServerIP, port = state.m_strServerPort;
  // BuildAndSend runs this while it holds the link, so ApplyReply would be refused the link here
  // and store nothing.
  const auto apply = [this, table, &state] { ApplyReplyTo(table, state); };
  const auto fail = [&](int kind, int a, int b) {
    // The code packs step and place: a failed point request for area 3 from node 86 gives
    // 0x830356, a failed status request 0x8101FE.
    failure = wxString::Format("Get VigilServer Information Failed on (%s:%s:0x%02X%02X%02X) !",
                               address, port, kind, a & 0xFF, b & 0xFF);
    return 0;
  };

  bool ok = false;
  // Up to three tries, each building the request afresh. A try succeeds when a reply came,
  // whatever objects it holds.
  for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
    ok = BuildAndSend(kLoadUser, [&](Json::Value& cmds) {
      AppendAreaStatusCommands(cmds, area, area, 1, 254);
    }, apply);
  }
  if (!ok) return fail(0x81, 1, 254);

  if (!table) return 1;
  int first = 0, last = 0;
  {
    // The block ends this lock before the next request: its reply takes the write lock on this
    // same thread, and a shared_mutex cannot be upgraded.
    const auto read = LockIfInUse<ReadLock>(table, Table());
    // Finds the lowest and highest polled node; with 5, 9 and 200 polled the range is 5 to 200,
    // including the unpolled nodes between.
    for (int node = 1; node <= 254; ++node) {
      if (!table->area[area].PollNode[node]) continue;
      if (!first) first = node;
      last = node;
    }
  }
  // The search starts at node 1, so 0 can stand for none found. Such an area is marked inactive
  // and counts as loaded.
  if (!first) {
    const auto write = LockIfInUse<WriteLock>(table, Table());
    table->area[area].AreaFlag &= ~kAreaActive;
    return 1;
  }

  ok = false;
  for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
    ok = BuildAndSend(kLoadUser, [&](Json::Value& cmds) {
      AppendAreaNameCommands(cmds, area, area, 1, 254);
    }, apply);
  }
  if (!ok) return fail(0x82, area, first);

  // Chunks of point states: each starts 85 nodes after the previous one and reaches
  // 85 nodes on (neighbouring chunks share a node), the last one ending at `last`.
  for (int start = first; start <= last; start += 85) {
    // With `first` 1 and `last` 200 the requests cover 1-86, 86-171 and 171-200. A chunk gets a
    // single try.
    const int end = std::min(start + 85, last);
    if (!BuildAndSend(kLoadUser, [&](Json::Value& cmds) {
          AppendIoStatesCommand(cmds, area, area, start, end);
        }, apply)) {
      return fail(0x83, area, start);
    }
  }
  return 1;
}

int CJsonClient::LoadNetwork(AreaNodeTable* table, ServerLinkState& state, ConnectProgress* progress,
                             wxString& failure) {
  // BuildAndSend reports just that a reply came, so the handler's verdict on its content travels
  // through this flag.
  bool infoOk = true;
  if (!BuildAndSend(kLoadUser, [](Json::Value& cmds) { AppendServerInfoCommand(cmds); },
                    [&] { infoOk = ApplyServerInfo(state, failure); })) {
    failure = "Can not connect to VigilServer !";
    return 0;
  }
  if (!infoOk) return 0;
  for (int area = 0; area < kAreaCount; ++area) {
    // Area 0 shows 06%, area 1 shows 12%.
    if (progress) progress->SetText(wxString::Format("Connecting... %02d%%", 6 * (area + 1)));
    // Stops at the first area that fails; the areas before it stay loaded. The link is let go
    // between requests, so other threads' exchanges can run in between.
    if (!LoadArea(area, table, state, failure)) return 0;
  }
  return 1;
}

int CJsonClient::ConnectAndLoadNetwork(bool showProgress) {
  std::unique_ptr<ConnectProgress> progress;
  if (showProgress && m_progress) {
    progress = m_progress();
    if (progress) {
      progress->SetText(wxString::Format("Connect to %s:%d", m_state.m_strServerIP,
                                         static_cast<int>(ServerPortFromText(m_state.m_strServerPort))));
    }
  }
  wxString failure;
  {
    // The loads are one exchange: a long load makes the program busy once, not once per
    // request; it ends before the progress shown for it goes.
    LinkExchange exchange;
    // The result is judged below by `failure` being empty, not by the return value, so every
    // failing path of a load must set a text.
    LoadNetwork(Table(), m_state, progress.get(), failure);
  }
  // Called before the error box, so the program's copies are already up to date while the box
  // waits for the operator.
  if (m_storedValues) m_storedValues(m_state);
  progress.reset();
  if (!failure.empty()) {
    AfxMessageBox(failure, MB_OK | MB_ICONERROR);
    return 0;
  }
  return 1;
}

int CJsonClient::LoadNetworkCopy(LoadedNetwork& loaded, wxString& failure) {
  loaded.table = std::make_unique<AreaNodeTable>();
  // Without a table in use the copy stays value-initialised, and the load fills it without
  // locking.
  if (const AreaNodeTable* table = Table()) {
    std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
    *loaded.table = *table;
  }
  {
    // The state's texts are written under the link (by a load, by a connect to a typed
    // address), so they are copied under it.
    auto lock = AcquireLink();
    // This hold ends with the block, before LoadNetwork, whose requests take the link themselves
    // and would be refused it by a thread that still had it.
    if (!lock) {
      failure = "Can not connect to VigilServer !";
      return 0;
    }
    loaded.values = m_state;
  }
  // A load writes this text only when it fails, so anything the caller left in it is removed
  // first.
  failure.clear();
  return LoadNetwork(loaded.table.get(), loaded.values, nullptr, failure);
}

void CJsonClient::TakeOverNetwork(const LoadedNetwork& loaded) {
  AreaNodeTable* table = Table();
  if (table && loaded.table) {
    // The whole table is replaced under one write lock, so readers see either the old contents or
    // the new.
    std::unique_lock<std::shared_mutex> write(AreaNodeTableMutex());
    *table = *loaded.table;
  }
  // Fields are copied singly because the server address, port and polling value must stay as they
  // are now: an address typed during the load would otherwise be overwritten by the older copy.
  const ServerLinkState& values = loaded.values;
  m_state.m_strServerName = values.m_strServerName;
  m_state.m_nMaxUsers = values.m_nMaxUsers;
  m_state.m_nServerDutyType = values.m_nServerDutyType;
  m_state.m_nDbUsed = values.m_nDbUsed;
  m_state.m_strServerPath = values.m_strServerPath;
  m_state.m_strClientPath = values.m_strClientPath;
  std::copy(std::begin(values.m_timeShift), std::end(values.m_timeShift), std::begin(m_state.m_timeShift));
  // Comes last, so the hook sees the complete set of new values.
  if (m_storedValues) m_storedValues(m_state);
}

}  // namespace vigil
