#pragma once
// The one TCP link to the server: JSON requests with their JSON replies, tunnelled
// controller command frames, and the loading of the network table from the replies.
// One timed lock serialises every exchange of every thread, from the connection check
// and the building of the request to the parsing (and, for the table load, applying)
// of the reply.
#include <json/json.h>
#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "link/link_wait.h"
#include "link/server_state.h"
#include "link/tcp_client.h"
#include "shell/settings/server_address.h"

namespace vigil {

class Profile;
struct AreaNodeTable;

// A load of the network table made beside the table in use (the scheduled reload on the
// worker thread): the table as loaded and the link's values as the replies left them,
// which the thread that reads them puts in place.
struct LoadedNetwork {
  std::unique_ptr<AreaNodeTable> table;
  ServerLinkState values;
};

class CJsonClient {
 public:
  // Waits and limits of the link; tests shorten the waits they exercise.
  struct Timings {
    int linkWaitMs = 6000;        // most time a caller waits for the link
    uint64_t quietMs = 20000;     // a connection idle this long is replaced
    int gapMs = 10;               // a reply ends when the line is quiet this long
    int connectTimeoutMs = 6000;
    int receiveTimeoutMs = 6000;  // wait for the first bytes of a reply
    int sendTimeoutMs = 6000;
  };

  static constexpr size_t kJsonReplyBuffer = 0x50000;  // 327,680 bytes
  static constexpr size_t kFrameBuffer = 1560;

  explicit CJsonClient(ServerLinkState& state);
  CJsonClient(ServerLinkState& state, const Timings& timings);
  ~CJsonClient();
  CJsonClient(const CJsonClient&) = delete;
  CJsonClient& operator=(const CJsonClient&) = delete;

  // Collaborators. Without a table the program's g_pAreaNodeTable is used; without a
  // profile the program's AppProfile(); without a prompt a failed connect is final.
  void SetNetworkTable(AreaNodeTable* table) { m_table = table; }
  void SetProfile(Profile* profile) { m_profile = profile; }
  void SetAddressPrompt(ServerAddressPrompt prompt) { m_prompt = std::move(prompt); }
  void SetProgressFactory(ConnectProgressFactory factory) { m_progress = std::move(factory); }
  // Told, on the thread that loaded or took over the network table, each time a load has
  // stored the server's values in the state (also when a later step of the load failed),
  // so that the program's own copies of them follow every load.
  using StoredValuesHook = std::function<void(const ServerLinkState& state)>;
  void SetStoredValuesHook(StoredValuesHook hook) { m_storedValues = std::move(hook); }
  // Replaces the waits and limits; only while no exchange runs (tests lengthen a wait).
  void SetTimings(const Timings& timings) { m_timings = timings; }
  // Milliseconds of a monotonic clock (default: steady_clock).
  void SetClock(std::function<uint64_t()> clock) { m_clock = std::move(clock); }

  // Nonzero when the link exists and the server is connected.
  int Open();
  // 1 connected, 0 not (the operator cancelled the address dialog, or the link is busy).
  int EnsureConnected();
  // Closes the connection; nothing from a thread that holds the link already.
  void Disconnect();
  // The main frame's connect command: drops the connection and shows the address dialog
  // at once, until an address typed there connects (1; the address is then stored in
  // the state and the profile) or the operator cancels (0; the link stays disconnected
  // and the next exchange reconnects by itself). 0 also when the link stays busy.
  int ConnectThroughPrompt();

  // Sends the request document. 1 a reply with "resp_array" is in the reply document;
  // 0 the first receive brought no data; -3 the receive failed or timed out; -1 not
  // connected, link busy, or the reply did not parse or lacked "resp_array".
  int SendRequest(const wxString& user);
  // 1 parsed and stored; -1 the text does not parse; -6 no or a null "resp_array"
  // (target unchanged).
  static int ParseReply(const std::string& text, Json::Value& target);

  // Request builders: 1 when the exchange gave a reply, else 0.
  int RequestServerInfo(const wxString& user);
  int RequestAreaStatus(const wxString& user, int firstArea, int lastArea, int firstNode,
                        int lastNode);
  int RequestAreaNames(const wxString& user, int firstArea, int lastArea, int firstNode,
                       int lastNode);
  int RequestIoStates(const wxString& user, int area, uint8_t node, uint16_t firstPoint,
                      uint16_t lastPoint);
  int SendIoStates(const wxString& user, int area, uint8_t node, uint16_t firstPoint,
                   uint16_t lastPoint);
  int SendNodeNames(const wxString& user, int firstArea, int lastArea, int firstNode,
                    int lastNode);
  int SetServerPolling(const wxString& user, int unused1, int unused2, int flag);

  // Stores what the reply document holds into the network table and the state; returns
  // the count of reply objects.
  int ApplyReply();
  // Loads the whole network table; 1 on success, 0 after a failure (reported in an
  // error box).
  int ConnectAndLoadNetwork(bool showProgress);
  // Loads the whole network table as ConnectAndLoadNetwork does, but into a copy of the
  // table in use and of the link's values, changing nothing in use and showing nothing:
  // 1 on success; 0 with `failure` saying why (the copy then holds the areas loaded
  // before the failure and the previous contents of the others).
  int LoadNetworkCopy(LoadedNetwork& loaded, wxString& failure);
  // Puts a loaded copy in place: the table (under its lock) and the values that the
  // load fills. On the thread that reads them (the program's main thread).
  void TakeOverNetwork(const LoadedNetwork& loaded);

  // Controller command frames. The reply is copied into `reply` (at most `replySize`
  // bytes; the count copied goes to `*replyLen`). 1 a reply was copied; 0 the send or
  // the receive failed, or the reply was empty, incomplete or over-long; -1 not
  // connected or the link busy (nothing sent). On 0 and -1 `reply` is left as it was.
  int SendControllerCommand(uint8_t area, uint8_t len, const uint8_t* body, uint8_t* reply,
                            size_t replySize, size_t* replyLen = nullptr);
  int SendControllerCommandEx(uint8_t area, uint16_t len, const uint8_t* body, uint8_t* reply,
                              size_t replySize, size_t* replyLen = nullptr);
  int SendRawFrame(uint8_t area, uint8_t len, const uint8_t* body, uint8_t* reply,
                   size_t replySize, size_t* replyLen = nullptr);

  // The documents (read them only while no other thread uses the link).
  Json::Value& RequestDocument() { return m_request; }
  const Json::Value& ReplyDocument() const { return m_reply; }
  ServerLinkState& State() { return m_state; }
  bool IsConnected() const { return m_socket.IsOpen(); }

 private:
  enum class FrameKind { Short, Extended, Raw };
  using Builder = std::function<void(Json::Value& cmdArray)>;

  // One exchange's hold of the link: the exchange begins before the wait for the link
  // and ends after the link is let go. False when the link was not had. A thread that
  // holds the link already (an operator's dialog inside an exchange lets the window's
  // timers run on the same thread) does not have it again: it is told at once that the
  // link is busy, never waits for itself.
  class LinkHold {
   public:
    LinkHold(std::timed_mutex& link, std::atomic<std::thread::id>& holder, int waitMs, bool unlimited);
    ~LinkHold();
    LinkHold(const LinkHold&) = delete;
    LinkHold& operator=(const LinkHold&) = delete;
    explicit operator bool() const { return m_lock.owns_lock(); }

   private:
    LinkExchange m_exchange;
    std::atomic<std::thread::id>& m_holder;
    std::unique_lock<std::timed_mutex> m_lock;
  };

  // The link, waited for at most Timings::linkWaitMs (the hold is false then), or with
  // `unlimited` for as long as it takes.
  LinkHold AcquireLink(bool unlimited = false);
  uint64_t Now() const;
  AreaNodeTable* Table() const;
  Profile& ProfileRef() const;

  int EnsureConnectedLocked();
  // Shows the address dialog until an address connects (1) or the operator cancels (0).
  int PromptAndConnectLocked();
  int ExchangeJsonLocked(const wxString& user);
  // Under one hold of the link: builds the request, exchanges it and, when a reply came,
  // runs `onReply` on it. 1 when a reply came, else 0.
  int BuildAndSend(const wxString& user, const Builder& build,
                   const std::function<void()>& onReply = {});
  // The length of a reply once the bytes received so far (all of them, each call more)
  // hold it whole; 0 while they do not, or cannot tell.
  using WholeLength = std::function<size_t(const uint8_t* bytes, size_t size)>;
  // Receives one reply into `buffer`, at most `capacity` bytes: the first receive waits
  // up to the receive time-out; more is taken until `wholeLength` finds the reply whole
  // (its length then goes to `whole`, else 0), the line stays quiet for the gap, or the
  // buffer is full. The first receive's result when it brought nothing (0 the server
  // closed, -1 failed or timed out), else the count received.
  long ReceiveReplyLocked(uint8_t* buffer, size_t capacity, const WholeLength& wholeLength, size_t& whole);
  // Reads away what waits on the connection; false when the server closed it, it failed,
  // or it keeps sending.
  bool DrainLocked();
  int ExchangeFrameLocked(FrameKind kind, const uint8_t* frame, size_t frameSize,
                          uint8_t* reply, size_t replySize, size_t* replyLen);
  int SendFrame(FrameKind kind, const uint8_t* frame, size_t frameSize, uint8_t* reply,
                size_t replySize, size_t* replyLen);
  void Drop();
  int ApplyReplyLocked();
  // Stores the reply into `table` and `state` (the link's own or a load's copies).
  int ApplyReplyTo(AreaNodeTable* table, ServerLinkState& state);
  bool ApplyServerInfo(ServerLinkState& state, wxString& failure);
  int LoadArea(int area, AreaNodeTable* table, ServerLinkState& state, wxString& failure);
  // The server information and every area into `table` and `state`; 0 at the first
  // failure, with `failure` saying why.
  int LoadNetwork(AreaNodeTable* table, ServerLinkState& state, ConnectProgress* progress, wxString& failure);

  ServerLinkState& m_state;
  Timings m_timings;
  uint64_t m_lastUse = 0;
  bool m_open = false;
  std::timed_mutex m_link;
  std::atomic<std::thread::id> m_linkHolder{};  // the thread that holds m_link
  TcpClient m_socket;
  Json::Value m_request;
  Json::Value m_reply;
  AreaNodeTable* m_table = nullptr;
  Profile* m_profile = nullptr;
  ServerAddressPrompt m_prompt;
  ConnectProgressFactory m_progress;
  StoredValuesHook m_storedValues;
  std::function<uint64_t()> m_clock;
};

}  // namespace vigil
