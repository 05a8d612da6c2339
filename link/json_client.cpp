/*
 * Runs JSON exchanges with the server over one socket, one at a time. A request method gives
 * BuildAndSend a builder that fills the command array; ExchangeJsonLocked then connects if needed,
 * sends the text, reads the answer and parses it into m_reply. The hold from AcquireLink guards
 * socket, request and reply during this, and the methods ending in Locked expect their caller to
 * have it. It is not recursive: a thread asking again gets an empty hold. Where the area table is
 * read, its mutex is taken after the link.
 */
#include "link/json_client.h"

#include <chrono>
#include <memory>
#include <shared_mutex>
#include <sstream>

#include "link/area_node_table.h"
#include "link/hex_text.h"
#include "link/json_object_scan.h"
#include "link/link_wait.h"
#include "link/request_builders.h"
#include "platform/main_thread_answer.h"
#include "platform/profile.h"

#include <wx/thread.h>

namespace vigil {

CJsonClient::CJsonClient(ServerLinkState& state) : CJsonClient(state, Timings{}) {}

CJsonClient::CJsonClient(ServerLinkState& state, const Timings& timings)
    : m_state(state), m_timings(timings) {}

CJsonClient::~CJsonClient() { Disconnect(); }

CJsonClient::LinkHold::LinkHold(std::timed_mutex& link, std::atomic<std::thread::id>& holder, int waitMs,
                                bool unlimited)
    : m_holder(holder), m_lock(link, std::defer_lock) {
  using Clock = std::chrono::steady_clock;
  // Trying a timed_mutex again on the thread that owns it is undefined behaviour, so the hold
  // stays empty and the caller treats the link as not acquired. This can happen when a call comes
  // back in while the address prompt runs under the link.
  if (m_holder.load() == std::this_thread::get_id()) return;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(waitMs);
  // In slices, the wait hook called after each.
  for (;;) {
    // Once the time is up this is zero or negative, and try_lock_for then makes a single immediate
    // try. A waitMs of 0 therefore still gets a link that is free.
    const Clock::duration left = end - Clock::now();
    if (m_lock.try_lock_for(unlimited ? std::chrono::milliseconds(kLinkWaitSliceMs)
                                      : std::min<Clock::duration>(left, std::chrono::milliseconds(kLinkWaitSliceMs)))) {
      m_holder = std::this_thread::get_id();
      return;
    }
    CallLinkWaitHook();
    // The link may be held by a thread that waits for the main thread's answer (the
    // address dialog of its failed connect): on the main thread that answer is given
    // here, never waited for.
    if (wxThread::IsMain()) AnswerWaitingQuestions();
    if (!unlimited && Clock::now() >= end) return;
  }
}

CJsonClient::LinkHold::~LinkHold() {
  // The id is cleared while the mutex is still locked, since m_lock releases it only after this
  // body. The other way round, the next owner's id could be wiped.
  if (m_lock.owns_lock()) m_holder = std::thread::id{};
}

CJsonClient::LinkHold CJsonClient::AcquireLink(bool unlimited) {
  return LinkHold(m_link, m_linkHolder, m_timings.linkWaitMs, unlimited);
}

uint64_t CJsonClient::Now() const {
  // The fallback is a steady clock, so a change of the system time cannot alter how long a
  // connection seems to have been idle.
  if (m_clock) return m_clock();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

AreaNodeTable* CJsonClient::Table() const { return m_table ? m_table : g_pAreaNodeTable; }

Profile& CJsonClient::ProfileRef() const { return m_profile ? *m_profile : AppProfile(); }

int CJsonClient::Open() {
  // Later calls return 1 without looking at the connection, so that value does not prove one
  // exists. Each exchange makes sure of its own through EnsureConnectedLocked.
  if (m_open) return 1;
  m_open = true;
  return EnsureConnected();
}

int CJsonClient::EnsureConnected() {
  auto lock = AcquireLink();
  if (!lock) return 0;
  return EnsureConnectedLocked();
}

void CJsonClient::Disconnect() {
  // The unlimited wait lets an exchange on another thread finish before its socket is closed.
  auto lock = AcquireLink(true);
  // Not had only by a thread that holds it already, under an exchange of its own.
  if (!lock) return;
  m_socket.Close();
}

// Takes no hold itself: ExchangeJsonLocked calls it with the link already held, where Disconnect
// would get an empty hold and close nothing.
void CJsonClient::Drop() { m_socket.Close(); }

bool CJsonClient::DrainLocked() {
  uint8_t scrap[4096];
  size_t drained = 0;
  // A zero wait takes only what has already arrived, so a quiet connection costs no delay. False
  // tells the caller to replace the connection.
  while (m_socket.DataReady(0)) {
    const long n = m_socket.Receive(scrap, sizeof scrap, 0);
    if (n <= 0) return false;  // the server closed the connection, or it failed
    drained += static_cast<size_t>(n);
    if (drained > kJsonReplyBuffer) return false;  // a server that does not stop talking
  }
  return true;
}

int CJsonClient::EnsureConnectedLocked() {
  if (m_socket.IsOpen()) {
    // A fresh connection is reused. Bytes waiting on it belong to no exchange of ours
    // (what a server sent behind an earlier reply) and are read away first, so they are
    // not taken for the next reply; a connection the server closed is replaced.
    if (Now() - m_lastUse < m_timings.quietMs && DrainLocked()) return 1;
    m_socket.Close();
  }
  const std::string host = m_state.m_strServerIP.ToStdString(wxConvUTF8);
  if (m_socket.Connect(host, ServerPortFromText(m_state.m_strServerPort),
                       m_timings.connectTimeoutMs)) {
    m_lastUse = Now();
    return 1;
  }
  return PromptAndConnectLocked();
}

int CJsonClient::ConnectThroughPrompt() {
  auto lock = AcquireLink();
  if (!lock) return 0;
  m_socket.Close();
  return PromptAndConnectLocked();
}

// Asks for an address until one connects or the prompt returns false. The stored address is loaded
// afresh in each round, and the state and profile are changed only after a successful connect, so
// an address that failed is never saved. The link stays held all the while, so other threads wait
// or time out.
int CJsonClient::PromptAndConnectLocked() {
  if (!m_prompt) return 0;
  for (;;) {
    ServerAddress address = LoadServerAddress(ProfileRef());
    if (!m_prompt(address)) return 0;
    if (m_socket.Connect(address.ip.ToStdString(wxConvUTF8), ServerPortFromText(address.port),
                         m_timings.connectTimeoutMs)) {
      m_state.m_strServerIP = address.ip;
      m_state.m_strServerPort = address.port;
      StoreServerAddress(ProfileRef(), address);
      m_lastUse = Now();
      return 1;
    }
  }
}

// Returns 1 for a usable reply, -1 for text that does not parse and -6 for a document without a
// non-null resp_array. The target is assigned only on success, so after a failure m_reply still
// holds the previous reply.
int CJsonClient::ParseReply(const std::string& text, Json::Value& target) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value document;
  std::string errors;
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &document, &errors) ||
        !errors.empty()) {
      return -1;
    }
  } catch (const Json::Exception&) {
    // The reader throws instead of failing for some input, e.g. nesting deeper than
    // its stack limit; such a reply does not parse like any other.
    return -1;
  }
  if (!document.isObject() || !document.isMember("resp_array") ||
      document["resp_array"].isNull()) {
    return -6;
  }
  target = std::move(document);
  return 1;
}

int CJsonClient::SendRequest(const wxString& user) {
  auto lock = AcquireLink();
  if (!lock) return -1;
  return ExchangeJsonLocked(user);
}

// Returns 1 when a reply was parsed, 0 when the receive gave no bytes, -1 when there was no
// connection or the reply was unusable, and -3 when sending or receiving failed. Failures after
// connecting also drop the connection, so the next exchange starts on a new one.
int CJsonClient::ExchangeJsonLocked(const wxString& user) {
  if (!EnsureConnectedLocked()) return -1;
  m_request["l_user"] = std::string(user.ToStdString(wxConvUTF8));
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = false;
  const std::string text = Json::writeString(writer, m_request);

  if (!m_socket.SendAll(text.data(), text.size(), m_timings.sendTimeoutMs)) {
    Drop();
    return -3;
  }
  std::string buffer(kJsonReplyBuffer, '\0');
  const size_t capacity = kJsonReplyBuffer - 1;  // the last byte stays a terminator
  JsonObjectScan scan;
  size_t whole = 0;
  const long n = ReceiveReplyLocked(reinterpret_cast<uint8_t*>(buffer.data()), capacity,
                                    [&scan](const uint8_t* bytes, size_t size) {
                                      return scan.Whole(reinterpret_cast<const char*>(bytes), size);
                                    },
                                    whole);
  if (n < 0) {
    Drop();  // a late reply must not be read by the next exchange
    return -3;
  }
  if (n == 0) {
    Drop();
    return 0;
  }
  size_t used = static_cast<size_t>(n);
  // If 500 bytes came in and the object ends at 480, only 480 are parsed. The connection is kept,
  // and anything that arrives later is drained before the next request.
  if (whole != 0) used = whole;  // bytes behind the object are no part of the reply
  else if (used >= capacity) Drop();  // the rest of an over-long reply is still on the line
  buffer.resize(used);
  // Without a zero byte find gives npos, the largest value, and min keeps the size as it is.
  buffer.resize(std::min(buffer.size(), buffer.find('\0')));  // text ends at a zero byte
  if (ParseReply(buffer, m_reply) != 1) {
    Drop();
    return -1;
  }
  return 1;
}

// Waits up to receiveTimeoutMs for the first bytes, then up to gapMs for each further piece.
// Reading ends when wholeLength reports a complete object, the buffer is full, a gap runs out or
// the connection ends. The callback is given everything received so far, not just the new piece. A
// result above zero with whole still 0 means no end was found, and the caller must judge the text
// itself.
long CJsonClient::ReceiveReplyLocked(uint8_t* buffer, size_t capacity, const WholeLength& wholeLength,
                                     size_t& whole) {
  whole = 0;
  const long n = m_socket.Receive(buffer, capacity, m_timings.receiveTimeoutMs);
  m_lastUse = Now();
  if (n <= 0) return n;
  size_t used = static_cast<size_t>(n);
  while ((whole = wholeLength(buffer, used)) == 0 && used < capacity && m_socket.DataReady(m_timings.gapMs)) {
    const long more = m_socket.Receive(buffer + used, capacity - used, 0);
    if (more <= 0) break;
    used += static_cast<size_t>(more);
  }
  return static_cast<long>(used);
}

// One hold covers building, exchange and onReply, so no other thread can replace m_request or
// m_reply in between. The builder writes straight into m_request through the array reference. All
// failures become 0 here, and onReply runs only after a parsed reply.
int CJsonClient::BuildAndSend(const wxString& user, const Builder& build,
                              const std::function<void()>& onReply) {
  auto lock = AcquireLink();
  if (!lock) return 0;
  m_request = Json::Value(Json::objectValue);
  Json::Value& cmdArray = m_request["cmd_array"] = Json::Value(Json::arrayValue);
  build(cmdArray);
  if (ExchangeJsonLocked(user) <= 0) return 0;
  if (onReply) onReply();
  return 1;
}

int CJsonClient::RequestServerInfo(const wxString& user) {
  return BuildAndSend(user, [](Json::Value& cmds) { AppendServerInfoCommand(cmds); });
}

namespace {

// One command object per area, with the node range and the keys whose values the
// reply is to hold.
void AppendAreaCommands(Json::Value& cmds, int firstArea, int lastArea, int firstNode,
                        int lastNode, std::initializer_list<const char*> emptyKeys) {
  // Areas 2 to 4 give three commands with the same node range; a last area below the first gives
  // none.
  for (int area = firstArea; area <= lastArea; ++area) {
    Json::Value cmd(Json::objectValue);
    cmd["c_cmd"] = 1001;
    cmd["Area"] = area;
    cmd["Start Node"] = static_cast<uint8_t>(firstNode);
    cmd["End Node"] = static_cast<uint8_t>(lastNode);
    for (const char* key : emptyKeys) cmd[key] = "";
    cmds.append(cmd);
  }
}

}  // namespace

void AppendServerInfoCommand(Json::Value& cmds) {
  Json::Value cmd(Json::objectValue);
  cmd["c_cmd"] = 1000;
  cmd["MemVersion"] = "";
  cmd["ServerPath"] = "";
  cmd["ClientPath"] = "";
  cmds.append(cmd);
}

void AppendAreaStatusCommands(Json::Value& cmds, int firstArea, int lastArea, int firstNode,
                              int lastNode) {
  AppendAreaCommands(cmds, firstArea, lastArea, firstNode, lastNode,
                     {"AreaFlag", "PollNode", "Online", "NetFamily", "CtlCode", "AreaName",
                      "TimeShift"});
}

void AppendAreaNameCommands(Json::Value& cmds, int firstArea, int lastArea, int firstNode,
                            int lastNode) {
  AppendAreaCommands(cmds, firstArea, lastArea, firstNode, lastNode,
                     {"NetIdName", "AreaName", "TimeShift"});
}

void AppendIoStatesCommand(Json::Value& cmds, int area, int node, int firstPoint,
                           int lastPoint) {
  Json::Value cmd(Json::objectValue);
  cmd["c_cmd"] = 1002;
  cmd["Area"] = area;
  cmd["Node"] = node;
  cmd["StartPp"] = firstPoint;
  cmd["EndPp"] = lastPoint;
  cmds.append(cmd);
}

int CJsonClient::RequestAreaStatus(const wxString& user, int firstArea, int lastArea,
                                   int firstNode, int lastNode) {
  return BuildAndSend(user, [&](Json::Value& cmds) {
    AppendAreaStatusCommands(cmds, firstArea, lastArea, firstNode, lastNode);
  });
}

int CJsonClient::RequestAreaNames(const wxString& user, int firstArea, int lastArea,
                                  int firstNode, int lastNode) {
  return BuildAndSend(user, [&](Json::Value& cmds) {
    AppendAreaNameCommands(cmds, firstArea, lastArea, firstNode, lastNode);
  });
}

int CJsonClient::RequestIoStates(const wxString& user, int area, uint8_t node,
                                 uint16_t firstPoint, uint16_t lastPoint) {
  return BuildAndSend(user, [&](Json::Value& cmds) {
    AppendIoStatesCommand(cmds, area, node, firstPoint, lastPoint);
  });
}

int CJsonClient::SendIoStates(const wxString& user, int area, uint8_t node,
                              uint16_t firstPoint, uint16_t lastPoint) {
  AreaNodeTable* table = Table();
  // The area is checked before it indexes the table; a bad one returns 0 and sends nothing.
  if (!table || area < 0 || area >= kAreaCount) return 0;
  return BuildAndSend(user, [&](Json::Value& cmds) {
    Json::Value cmd(Json::objectValue);
    cmd["c_cmd"] = 1007;
    cmd["Area"] = area;
    cmd["Node"] = node;
    Json::Value& points = cmd["IO_Array"] = Json::Value(Json::arrayValue);
    // The lock lasts only while the builder copies the words, so the table is not locked during
    // the network exchange.
    std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
    // Only the node's 64 words exist; points past them are not sent.
    for (unsigned p = firstPoint; p <= lastPoint && p < kPointsPerNode; ++p) {
      Json::Value entry(Json::objectValue);
      entry["Index"] = p;
      // The bytes go out in memory order: on a little-endian machine the value 1 becomes
      // "0x01000000".
      entry["IOSta"] = HexTextFromBytes(&table->area[area].IOSta[node][p], sizeof(uint32_t));
      points.append(entry);
    }
    cmds.append(cmd);
  });
}

int CJsonClient::SendNodeNames(const wxString& user, int firstArea, int lastArea,
                               int firstNode, int lastNode) {
  AreaNodeTable* table = Table();
  if (!table) return 0;
  return BuildAndSend(user, [&](Json::Value& cmds) {
    std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
    // The range is clipped to the table's areas, so -1 to 1 sends areas 0 and 1. Each command
    // carries the area's whole NetIdName block, whatever the node range says.
    for (int area = std::max(firstArea, 0); area <= lastArea && area < kAreaCount; ++area) {
      Json::Value cmd(Json::objectValue);
      cmd["c_cmd"] = 1006;
      cmd["Area"] = area;
      cmd["Start Node"] = static_cast<uint8_t>(firstNode);
      cmd["End Node"] = static_cast<uint8_t>(lastNode);
      cmd["NetIdName"] = HexTextFromBytes(table->area[area].NetIdName,
                                          sizeof(table->area[area].NetIdName));
      cmds.append(cmd);
    }
  });
}

// The three unnamed numbers' places are filled by the signature only: flag alone decides what is
// sent.
int CJsonClient::SetServerPolling(const wxString& user, int, int, int flag) {
  const int result = BuildAndSend(user, [&](Json::Value& cmds) {
    Json::Value cmd(Json::objectValue);
    cmd["c_cmd"] = 1008;
    cmd["Polling"] = flag ? "Y" : "N";
    cmds.append(cmd);
  }, [this] { ApplyReplyLocked(); });
  // The state changes only after the server's reply was parsed and applied, so a failed request
  // leaves it as it was.
  if (result) m_state.m_bPollingStopped = flag ? 0 : 1;
  return result;
}

}  // namespace vigil
