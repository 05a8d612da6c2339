// Asynchronous sends and submissions on worker threads.
#include "tasks.h"

#include "connect.h"
#include "frame.h"
#include "session.h"

#include "mail/mime/text_util.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vigil::smtp {
namespace {

constexpr size_t kSlots = 128;
constexpr uint32_t kInfinite = 0xFFFFFFFFU;
constexpr int64_t kListFinishedMs = 120000;
constexpr auto kShutdownJoin = std::chrono::seconds(2);
// The caller of a start pauses this long, so that the worker has taken its copy of the
// session's settings before the caller goes on (and perhaps disconnects that session).
constexpr auto kStartPause = std::chrono::milliseconds(50);

enum Kind { kSendNarrow = 1, kSendWide = 2, kSubmit = 3 };

// Copies of a submission's records; the pointers point into the strings here.
struct SubmitCopy {
  std::string host, user, password;
  std::string from, to, cc, bcc, date, subject, headers, text, html, attach;
  SMTPSERVERA server{};
  SMTPMESSAGEEXA message{};

  static const char* Ptr(const std::string& s, bool present) { return present ? s.c_str() : nullptr; }
};

struct Request {
  Kind kind = kSendNarrow;
  HCLIENT client = INVALID_CLIENT;
  const char* sender = nullptr;
  const char* recipient = nullptr;
  const char16_t* senderW = nullptr;
  const char16_t* recipientW = nullptr;
  const void* message = nullptr;
  uint32_t size = 0;
  uint32_t options = 0;
  std::unique_ptr<SubmitCopy> submit;
};

struct Task {
  uint32_t id = 0;
  uint32_t slot = 0;
  uint32_t creator = 0;
  std::atomic<uint32_t> worker{0};
  std::atomic<HCLIENT> client{INVALID_CLIENT};
  SMTPEVENTPROC proc = nullptr;
  uintptr_t param = 0;
  int64_t start = 0;
  Request request;

  std::mutex m;  // guards the fields below
  std::condition_variable cv;
  bool suspended = false;
  bool finished = false;
  bool exited = false;  // the worker has left the library's code
  bool cancelled = false;  // SmtpTaskAbort or shutdown: the task's waits end at once
  bool aborted = false;    // library shutdown: the task's callbacks are no longer called
  uint32_t error = 0;
  int64_t end = 0;
  SMTPTRANSFERSTATUS status{};
  // The session the worker made, held until the worker ends: a session taken from it
  // stays reserved (its handle given to no other session) while the worker may name it.
  std::shared_ptr<SmtpSession> session;
  std::mutex joinLock;  // one thread at a time joins or detaches `thread`
  std::thread thread;

  ~Task() {
    if (thread.joinable()) thread.detach();
  }
};

std::array<std::shared_ptr<Task>, kSlots>& Table() {
  static std::array<std::shared_ptr<Task>, kSlots> table;
  return table;
}

std::atomic<uint32_t> g_nextId{1};
std::mutex g_doneMutex;
std::condition_variable g_doneCv;
thread_local Task* t_task = nullptr;

std::shared_ptr<Task> FindTask(uint32_t id) {
  std::lock_guard guard(LibraryLock());
  for (const auto& task : Table()) {
    if (task && task->id == id) return task;
  }
  SetError(QZ_ERROR_INVALID_TASK);
  return nullptr;
}

std::shared_ptr<SmtpSession> SessionOf(Task& task) {
  std::lock_guard guard(task.m);
  return task.session;
}

void WakeSession(Task& task) {
  if (auto session = SessionOf(task)) {
    session->abortRequested = true;
    const uint64_t one = 1;
    if (session->wakeFd >= 0) (void)::write(session->wakeFd, &one, sizeof one);
  }
}

// Cancels the task's work (and with `shutdown` its callbacks too), wakes its session
// and its pause.
void Cancel(Task& task, bool shutdown) {
  {
    std::lock_guard guard(task.m);
    task.cancelled = true;
    if (shutdown) task.aborted = true;
    task.suspended = false;
  }
  task.cv.notify_all();
  WakeSession(task);
}

// Waits up to `timeout` for the task's worker to end its work (including its disconnect
// callback and QUIT), as a wait for its thread; returns whether the task has finished.
// The worker itself does not wait for itself.
bool WaitFinished(Task& task, std::chrono::milliseconds timeout, bool unlimited) {
  const bool own = task.worker == CurrentThreadId();
  std::unique_lock lock(task.m);
  const auto done = [&] { return task.exited; };
  if (!own && unlimited) task.cv.wait(lock, done);
  if (!own && !unlimited) task.cv.wait_for(lock, timeout, done);
  return task.finished;
}

// Takes the task's session from a worker that has not ended (TakeOverSession): the
// worker's later calls on it find nothing, and the record goes when the worker lets it go.
void TakeSessionFromWorker(Task& task) {
  task.client = INVALID_CLIENT;
  if (auto session = SessionOf(task)) TakeOverSession(session);
}

void Notify(Task& task, HCLIENT client, uint32_t event, uint32_t error) {
  bool aborted = false;
  {
    std::lock_guard guard(task.m);
    aborted = task.aborted;
  }
  if (!aborted && task.proc) task.proc(client, event, error, task.param);
}

// The task's send: its error, or QZ_ERROR_INTERNAL_FAILURE with `sourceGone` set when
// the session whose settings it copies no longer exists.
uint32_t RunSend(Task& task, bool& sourceGone) {
  Request& r = task.request;
  std::string host, localName, user, password;
  int32_t port = 0, timeout = 0, authMethod = SMTP_AUTH_LOGIN;
  uint32_t options = 0;
  bool authenticated = false, hasCredentials = false;
  CredentialsCopy credentials;
  {
    std::lock_guard guard(LibraryLock());
    auto source = FindSession(r.client, false);
    if (!source) {
      sourceGone = true;
      return QZ_ERROR_INTERNAL_FAILURE;
    }
    host = source->hostName;
    localName = source->localName;
    user = source->userName;
    password = source->password;
    port = source->port;
    timeout = source->timeout;
    options = source->options;
    authMethod = source->authMethod;
    authenticated = source->authenticated;
    hasCredentials = source->hasCredentials;
    credentials = source->credentials;
  }
  if (!TaskCheckpoint()) return QZ_ERROR_OPERATION_CANCELED;
  SECURITYCREDENTIALSA creds{};
  creds.dwSize = SECURITYCREDENTIALS_SIZE;
  creds.dwProtocol = credentials.protocol;
  creds.dwOptions = credentials.options;
  creds.lpszHostName = credentials.hostName.empty() ? nullptr : credentials.hostName.c_str();
  creds.lpszPassword = credentials.password.c_str();
  creds.lpszCertStore = credentials.certStore.c_str();
  creds.lpszCertName = credentials.certName.c_str();
  const HCLIENT client = ConnectSession(host.c_str(), port, timeout, options,
                                        localName.c_str(), hasCredentials ? &creds : nullptr,
                                        nullptr, 0);
  uint32_t error = client == INVALID_CLIENT ? LastError() : 0;
  if (client != INVALID_CLIENT) {
    task.client = client;
    if (authenticated && !user.empty()) {
      auto session = FindSession(client, true);
      error = session ? CertificateBlocksLogin(*session) : LastError();
      if (error == 0 &&
          SmtpAuthenticateA(client, authMethod, user.c_str(), password.c_str()) == SMTP_ERROR &&
          LastError() != QZ_ERROR_ALREADY_AUTHENTICATED) {
        error = LastError();
      }
    }
  }
  Notify(task, client, SMTP_EVENT_CONNECT, error);
  if (error == 0 && !TaskCheckpoint()) error = QZ_ERROR_OPERATION_CANCELED;
  if (error == 0) {
    const int32_t rc =
        r.kind == kSendNarrow
            ? SmtpSendMessageA(client, r.sender, r.recipient, r.message, r.size, r.options)
            : SmtpSendMessageW(client, r.senderW, r.recipientW, r.message, r.size, r.options);
    if (rc == SMTP_ERROR) {
      error = LastError();
    } else {
      // Read outside the task's lock: the read takes the library lock, which StartTask and
      // SmtpEnumTasks hold while they take task locks.
      SMTPTRANSFERSTATUS status{};
      SmtpGetTransferStatus(client, &status);
      std::lock_guard guard(task.m);
      task.status = status;
    }
  }
  return error;
}

void Run(std::shared_ptr<Task> task) {
  t_task = task.get();
  task->worker = CurrentThreadId();
  Request& r = task->request;
  uint32_t error = 0;
  bool sourceGone = false;
  if (r.kind == kSubmit) {
    if (!TaskCheckpoint()) {
      error = QZ_ERROR_OPERATION_CANCELED;
    } else if (SmtpSubmitMessageExA(&r.submit->server, &r.submit->message, 0, task->proc,
                                    task->param) == SMTP_ERROR) {
      error = LastError();
    }
  } else {
    error = RunSend(*task, sourceGone);
  }
  {
    std::lock_guard guard(task->m);
    task->error = error;
    task->finished = true;
    task->end = NowTicks();
  }
  task->cv.notify_all();
  // A send whose source session had gone never started: it reports nothing.
  if (r.kind != kSubmit && !sourceGone) {
    Notify(*task, task->client, SMTP_EVENT_DISCONNECT, error);
    // An abort may have taken the session over and disconnected it meanwhile.
    const HCLIENT client = task->client.exchange(INVALID_CLIENT);
    if (client != INVALID_CLIENT) SmtpDisconnect(client);
  }
  task->request = Request{};
  {
    std::lock_guard guard(g_doneMutex);
  }
  g_doneCv.notify_all();
  t_task = nullptr;
  {
    std::lock_guard guard(task->m);
    task->session.reset();  // the worker's last call has returned
    task->exited = true;
  }
  task->cv.notify_all();
  {
    std::lock_guard guard(g_doneMutex);
  }
  g_doneCv.notify_all();
}

// Creates the task and its thread: its id, or 0 with the last error set.
uint32_t LaunchTask(Request request, SMTPEVENTPROC proc, uintptr_t param) {
  std::lock_guard guard(LibraryLock());
  auto& table = Table();
  size_t slot = kSlots;
  size_t oldest = kSlots;
  int64_t oldestEnd = 0;
  for (size_t i = 0; i < kSlots; ++i) {
    if (!table[i]) {
      slot = i;
      break;
    }
    std::lock_guard taskGuard(table[i]->m);
    if (table[i]->finished && (oldest == kSlots || table[i]->end < oldestEnd)) {
      oldest = i;
      oldestEnd = table[i]->end;
    }
  }
  if (slot == kSlots) slot = oldest;
  if (slot == kSlots) {
    SetError(QZ_ERROR_TOO_MANY_THREADS);
    return 0;
  }
  auto task = std::make_shared<Task>();
  task->id = g_nextId++;
  task->slot = static_cast<uint32_t>(slot);
  task->creator = CurrentThreadId();
  task->start = NowTicks();
  task->proc = proc;
  task->param = param ? param : task->id;
  task->request = std::move(request);
  auto previous = table[slot];
  table[slot] = task;
  try {
    task->thread = std::thread(Run, task);
  } catch (const std::system_error&) {
    table[slot] = previous;
    SetError(QZ_ERROR_THREAD_CREATION_FAILED);
    return 0;
  }
  // The task whose slot was taken has finished, but its thread may still be winding
  // down (its disconnect callback, QUIT): it is not waited for here, under the library
  // lock that its disconnect needs. Its record detaches the thread when released.
  SetError(0);
  return task->id;
}

// Starts a task: its id, or 0 with the last error set.
uint32_t StartTask(Request request, SMTPEVENTPROC proc, uintptr_t param) {
  const uint32_t id = LaunchTask(std::move(request), proc, param);
  if (id != 0) std::this_thread::sleep_for(kStartPause);
  return id;
}

std::unique_ptr<SubmitCopy> CopySubmission(const SMTPSERVERA& server,
                                           const SMTPMESSAGEEXA& message) {
  auto copy = std::make_unique<SubmitCopy>();
  const auto keep = [](std::string& to, const char* from) {
    if (from) to = from;
    return from != nullptr;
  };
  const bool host = keep(copy->host, server.lpszHostName);
  const bool user = keep(copy->user, server.lpszUserName);
  const bool password = keep(copy->password, server.lpszPassword);
  copy->server = server;
  copy->server.lpszHostName = SubmitCopy::Ptr(copy->host, host);
  copy->server.lpszUserName = SubmitCopy::Ptr(copy->user, user);
  copy->server.lpszPassword = SubmitCopy::Ptr(copy->password, password);
  SMTPMESSAGEEXA& m = copy->message;
  m = message;
  m.lpszFrom = SubmitCopy::Ptr(copy->from, keep(copy->from, message.lpszFrom));
  m.lpszTo = SubmitCopy::Ptr(copy->to, keep(copy->to, message.lpszTo));
  m.lpszCc = SubmitCopy::Ptr(copy->cc, keep(copy->cc, message.lpszCc));
  m.lpszBcc = SubmitCopy::Ptr(copy->bcc, keep(copy->bcc, message.lpszBcc));
  m.lpszDate = SubmitCopy::Ptr(copy->date, keep(copy->date, message.lpszDate));
  m.lpszSubject = SubmitCopy::Ptr(copy->subject, keep(copy->subject, message.lpszSubject));
  m.lpszHeaders = SubmitCopy::Ptr(copy->headers, keep(copy->headers, message.lpszHeaders));
  m.lpszText = SubmitCopy::Ptr(copy->text, keep(copy->text, message.lpszText));
  m.lpszHTML = SubmitCopy::Ptr(copy->html, keep(copy->html, message.lpszHTML));
  m.lpszAttach = SubmitCopy::Ptr(copy->attach, keep(copy->attach, message.lpszAttach));
  return copy;
}

}  // namespace

void AdoptTaskSession(const std::shared_ptr<SmtpSession>& session) {
  if (!t_task) return;
  bool cancelled = false;
  {
    std::lock_guard guard(t_task->m);
    t_task->session = session;
    cancelled = t_task->cancelled;
  }
  if (cancelled) session->abortRequested = true;
}

bool TaskCheckpoint() {
  if (!t_task) return true;
  std::unique_lock lock(t_task->m);
  t_task->cv.wait(lock, [] { return !t_task->suspended || t_task->cancelled; });
  return !t_task->cancelled;
}

void ShutdownTasks() {
  std::vector<std::shared_ptr<Task>> tasks;
  {
    std::lock_guard guard(LibraryLock());
    for (auto& task : Table()) {
      if (task) tasks.push_back(std::move(task));
      task.reset();
    }
  }
  for (const auto& task : tasks) Cancel(*task, true);
  for (const auto& task : tasks) {
    if (task->worker == CurrentThreadId()) continue;
    bool exited = false;
    {
      std::unique_lock lock(task->m);
      exited = task->cv.wait_for(lock, kShutdownJoin, [&] { return task->exited; });
    }
    // A worker still running (held in a callback) keeps its session record, but the
    // session is taken from it, as an abort does, so that the release of every session
    // that follows leaves it alone: it goes when the worker's last call has returned.
    if (!exited) TakeSessionFromWorker(*task);
    std::lock_guard joinGuard(task->joinLock);
    if (!task->thread.joinable()) continue;
    if (exited) {
      task->thread.join();
    } else {
      task->thread.detach();  // it holds its own reference and ends at its next wait
    }
  }
}

}  // namespace vigil::smtp

using namespace vigil::smtp;

namespace {

std::string Narrow(const char16_t* text) {
  return text ? vigil::mime::Utf8FromUtf16(std::u16string_view(text)) : std::string();
}

using vigil::smtp::CopySubmission;

// UTF-8 copies of a wide submission, for a task of kind 3.
std::unique_ptr<SubmitCopy> CopySubmission(const SMTPSERVERW& server,
                                           const SMTPMESSAGEEXW& message) {
  std::string strings[13] = {
      Narrow(server.lpszHostName), Narrow(server.lpszUserName), Narrow(server.lpszPassword),
      Narrow(message.lpszFrom),    Narrow(message.lpszTo),      Narrow(message.lpszCc),
      Narrow(message.lpszBcc),     Narrow(message.lpszDate),    Narrow(message.lpszSubject),
      Narrow(message.lpszHeaders), Narrow(message.lpszText),    Narrow(message.lpszHTML),
      Narrow(message.lpszAttach)};
  const auto p = [&](int i, const char16_t* original) {
    return original ? strings[i].c_str() : nullptr;
  };
  SMTPSERVERA a{p(0, server.lpszHostName), p(1, server.lpszUserName), p(2, server.lpszPassword),
                server.nHostPort, server.nTimeout, server.dwOptions, server.dwReserved};
  SMTPMESSAGEEXA m{SMTPMESSAGEEX_SIZE, p(3, message.lpszFrom), p(4, message.lpszTo),
                   p(5, message.lpszCc), p(6, message.lpszBcc), p(7, message.lpszDate),
                   p(8, message.lpszSubject), p(9, message.lpszHeaders), p(10, message.lpszText),
                   p(11, message.lpszHTML), p(12, message.lpszAttach), message.nCharSet,
                   message.nEncType, message.dwReserved};
  return CopySubmission(a, m);
}

SMTPMESSAGEEXA ToEx(const SMTPMESSAGEA& m) {
  return SMTPMESSAGEEXA{SMTPMESSAGEEX_SIZE, m.lpszFrom, m.lpszTo, m.lpszCc, m.lpszBcc, nullptr,
                        m.lpszSubject, nullptr, m.lpszText, m.lpszHTML, m.lpszAttach,
                        m.nCharSet, m.nEncType, 0};
}

SMTPMESSAGEEXW ToEx(const SMTPMESSAGEW& m) {
  return SMTPMESSAGEEXW{SMTPMESSAGEEX_SIZE, m.lpszFrom, m.lpszTo, m.lpszCc, m.lpszBcc, nullptr,
                        m.lpszSubject, nullptr, m.lpszText, m.lpszHTML, m.lpszAttach,
                        m.nCharSet, m.nEncType, 0};
}

constexpr uint32_t kBadArguments = 0xFFFFFFFFU;

uint32_t BadArguments() {
  SetError(QZ_ERROR_INVALID_PARAMETER);
  return kBadArguments;
}

// Starts a background submission of copies of the caller's records (either form).
template <typename Server, typename MessageEx>
uint32_t StartSubmission(const Server* server, const MessageEx* message, uint32_t reserved,
                         SMTPEVENTPROC proc, uintptr_t param) {
  if (!server || !message || reserved != 0 || message->dwSize != SMTPMESSAGEEX_SIZE) {
    return BadArguments();
  }
  Request r;
  r.kind = kSubmit;
  r.submit = CopySubmission(*server, *message);
  return StartTask(std::move(r), proc, param);
}

uint32_t StartSend(HCLIENT hClient, Request request, SMTPEVENTPROC proc, uintptr_t param) {
  if (!FindSession(hClient, false)) return 0;
  request.client = hClient;
  return StartTask(std::move(request), proc, param);
}

}  // namespace

extern "C" {

uint32_t SmtpAsyncSendMessageA(HCLIENT hClient, const char* lpszSender, const char* lpszRecipient,
                               const void* lpvMessage, uint32_t dwMessageSize, uint32_t dwOptions,
                               SMTPEVENTPROC lpEventProc, uintptr_t dwParam) try {
  Request r;
  r.kind = kSendNarrow;
  r.sender = lpszSender;
  r.recipient = lpszRecipient;
  r.message = lpvMessage;
  r.size = dwMessageSize;
  r.options = dwOptions;
  return StartSend(hClient, std::move(r), lpEventProc, dwParam);
} SMTP_EXPORT_CATCH(0)

uint32_t SmtpAsyncSendMessageW(HCLIENT hClient, const char16_t* lpszSender,
                               const char16_t* lpszRecipient, const void* lpvMessage,
                               uint32_t dwMessageSize, uint32_t dwOptions,
                               SMTPEVENTPROC lpEventProc, uintptr_t dwParam) try {
  Request r;
  r.kind = kSendWide;
  r.senderW = lpszSender;
  r.recipientW = lpszRecipient;
  r.message = lpvMessage;
  r.size = dwMessageSize;
  r.options = dwOptions;
  return StartSend(hClient, std::move(r), lpEventProc, dwParam);
} SMTP_EXPORT_CATCH(0)

uint32_t SmtpAsyncSubmitMessageExA(const SMTPSERVERA* lpServer, const SMTPMESSAGEEXA* lpMessageEx,
                                   uint32_t dwReserved, SMTPEVENTPROC lpEventProc,
                                   uintptr_t dwParam) try {
  return StartSubmission(lpServer, lpMessageEx, dwReserved, lpEventProc, dwParam);
} SMTP_EXPORT_CATCH(0)

uint32_t SmtpAsyncSubmitMessageA(const SMTPSERVERA* lpServer, const SMTPMESSAGEA* lpMessage,
                                 SMTPEVENTPROC lpEventProc, uintptr_t dwParam) try {
  if (!lpServer || !lpMessage) return BadArguments();
  const SMTPMESSAGEEXA ex = ToEx(*lpMessage);
  return SmtpAsyncSubmitMessageExA(lpServer, &ex, 0, lpEventProc, dwParam);
} SMTP_EXPORT_CATCH(0)

uint32_t SmtpAsyncSubmitMessageExW(const SMTPSERVERW* lpServer, const SMTPMESSAGEEXW* lpMessageEx,
                                   uint32_t dwReserved, SMTPEVENTPROC lpEventProc,
                                   uintptr_t dwParam) try {
  return StartSubmission(lpServer, lpMessageEx, dwReserved, lpEventProc, dwParam);
} SMTP_EXPORT_CATCH(0)

uint32_t SmtpAsyncSubmitMessageW(const SMTPSERVERW* lpServer, const SMTPMESSAGEW* lpMessage,
                                 SMTPEVENTPROC lpEventProc, uintptr_t dwParam) try {
  if (!lpServer || !lpMessage) return BadArguments();
  const SMTPMESSAGEEXW ex = ToEx(*lpMessage);
  return SmtpAsyncSubmitMessageExW(lpServer, &ex, 0, lpEventProc, dwParam);
} SMTP_EXPORT_CATCH(0)

int32_t SmtpTaskWait(uint32_t nTaskId, uint32_t dwMilliseconds, int32_t /*nReserved*/,
                     uint32_t* lpdwElapsed, uint32_t* lpdwError) try {
  if (lpdwElapsed) *lpdwElapsed = 0;
  if (lpdwError) *lpdwError = 0;
  auto task = FindTask(nTaskId);
  if (!task) return 0;
  {
    std::lock_guard guard(task->m);
    if (!task->finished) {
      if (task->worker == CurrentThreadId()) {
        SetError(QZ_ERROR_THREAD_DEADLOCK);
        return 0;
      }
      if (task->suspended) {
        SetError(QZ_ERROR_TASK_SUSPENDED);
        return 0;
      }
    }
  }
  const bool finished =
      WaitFinished(*task, std::chrono::milliseconds(dwMilliseconds), dwMilliseconds == kInfinite);
  std::lock_guard guard(task->m);
  if (lpdwElapsed) {
    *lpdwElapsed = static_cast<uint32_t>((task->end ? task->end : NowTicks()) - task->start);
  }
  if (lpdwError) *lpdwError = task->error;
  SetError(0);
  return finished ? 1 : 0;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpEnumTasks(uint32_t* lpTasks, int32_t nMaxTasks, uint32_t dwOptions) try {
  if (dwOptions == 0) dwOptions = SMTP_TASK_ACTIVE | SMTP_TASK_SUSPENDED;
  if (lpTasks && nMaxTasks > 0) std::memset(lpTasks, 0, sizeof(uint32_t) * nMaxTasks);
  std::vector<uint32_t> ids;
  {
    std::lock_guard guard(LibraryLock());
    const int64_t now = NowTicks();
    for (const auto& task : Table()) {
      if (!task) continue;
      std::lock_guard taskGuard(task->m);
      if (task->finished) {
        if ((dwOptions & SMTP_TASK_FINISHED) && now - task->end < kListFinishedMs) {
          ids.push_back(task->id);
        }
      } else if (task->suspended) {
        if (dwOptions & SMTP_TASK_SUSPENDED) ids.push_back(task->id);
      } else if (dwOptions & SMTP_TASK_ACTIVE) {
        ids.push_back(task->id);
      }
    }
  }
  if (!lpTasks) return static_cast<int32_t>(ids.size());
  if (static_cast<int32_t>(ids.size()) > nMaxTasks) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return -1;
  }
  std::memcpy(lpTasks, ids.data(), ids.size() * sizeof(uint32_t));
  return static_cast<int32_t>(ids.size());
} SMTP_EXPORT_CATCH(-1)

namespace {

int32_t WaitTasks(const uint32_t* lpTasks, int32_t nTasks, uint32_t dwMilliseconds, bool all) {
  std::vector<uint32_t> ids;
  if (lpTasks) {
    if (nTasks < 1) {
      SetError(QZ_ERROR_BUFFER_TOO_SMALL);
      return 0;
    }
    ids.assign(lpTasks, lpTasks + nTasks);
  } else {
    ids.resize(kSlots);
    const int32_t count = SmtpEnumTasks(ids.data(), kSlots, SMTP_TASK_ACTIVE);
    ids.resize(count > 0 ? static_cast<size_t>(count) : 0);
    if (ids.empty()) return 1;
  }
  std::vector<std::shared_ptr<Task>> tasks;
  for (const uint32_t id : ids) {
    if (auto task = FindTask(id)) tasks.push_back(task);
  }
  const uint32_t me = CurrentThreadId();
  const auto check = [&] {
    bool anyFinished = false;
    bool allEnded = true;
    for (const auto& task : tasks) {
      std::lock_guard guard(task->m);
      if (task->finished) anyFinished = true;
      if (!task->exited && task->worker != me) allEnded = false;
    }
    return all ? allEnded : anyFinished;
  };
  std::unique_lock lock(g_doneMutex);
  bool done = false;
  if (dwMilliseconds == kInfinite) {
    g_doneCv.wait(lock, check);
    done = true;
  } else {
    done = g_doneCv.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), check);
  }
  SetError(0);
  return done ? 1 : 0;
}

}  // namespace

int32_t SmtpTaskWaitAll(const uint32_t* lpTasks, int32_t nTasks, uint32_t dwMilliseconds,
                        int32_t /*nReserved*/) try {
  return WaitTasks(lpTasks, nTasks, dwMilliseconds, true);
} SMTP_EXPORT_CATCH(0)

int32_t SmtpTaskWaitAny(const uint32_t* lpTasks, int32_t nTasks, uint32_t dwMilliseconds,
                        int32_t /*nReserved*/) try {
  return WaitTasks(lpTasks, nTasks, dwMilliseconds, false);
} SMTP_EXPORT_CATCH(0)

int32_t SmtpTaskAbort(uint32_t nTaskId, uint32_t dwMilliseconds) try {
  auto task = FindTask(nTaskId);
  if (!task) return 0;
  {
    std::lock_guard guard(task->m);
    if (task->finished) {
      SetError(QZ_ERROR_TASK_FINISHED);
      return 0;
    }
  }
  if (task->worker == CurrentThreadId()) {
    SetError(QZ_ERROR_THREAD_DEADLOCK);
    return 0;
  }
  // The task's waits end at once; its callbacks are still called (only the library's
  // shutdown silences them).
  Cancel(*task, false);
  WaitFinished(*task, std::chrono::milliseconds(dwMilliseconds), dwMilliseconds == kInfinite);
  {
    std::lock_guard guard(task->m);
    if (task->exited) return 1;
  }
  // The worker did not end in time (it may be held in a callback): its connection is
  // taken from it and closed, so that the server is not kept waiting.
  if (dwMilliseconds != 0 && task->client != INVALID_CLIENT) TakeSessionFromWorker(*task);
  return 0;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpTaskSuspend(uint32_t nTaskId) try {
  auto task = FindTask(nTaskId);
  if (!task) return 0;
  if (task->worker == CurrentThreadId()) {
    SetError(QZ_ERROR_THREAD_DEADLOCK);
    return 0;
  }
  std::lock_guard guard(task->m);
  if (task->suspended) return 1;
  // A worker that has ended has no thread left to hold: the task keeps its result.
  if (task->exited) {
    SetError(QZ_ERROR_ACCESS_DENIED);
    return 0;
  }
  task->suspended = true;
  return 1;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpTaskResume(uint32_t nTaskId) try {
  auto task = FindTask(nTaskId);
  if (!task) return 0;
  if (task->worker == CurrentThreadId()) {
    SetError(QZ_ERROR_THREAD_DEADLOCK);
    return 0;
  }
  {
    std::lock_guard guard(task->m);
    task->suspended = false;
  }
  task->cv.notify_all();
  return 1;
} SMTP_EXPORT_CATCH(0)

uint32_t SmtpTaskDone(uint32_t nTaskId) try {
  auto task = FindTask(nTaskId);
  if (!task) return QZ_ERROR_INVALID_TASK;
  std::lock_guard guard(task->m);
  return task->finished ? 1 : 0;
} SMTP_EXPORT_CATCH(::vigil::smtp::LastError())

uint32_t SmtpGetTaskError(uint32_t nTaskId) try {
  auto task = FindTask(nTaskId);
  if (!task) return QZ_ERROR_INVALID_TASK;
  std::lock_guard guard(task->m);
  if (!task->finished) return QZ_ERROR_TASK_ACTIVE;
  if (task->suspended) return QZ_ERROR_TASK_SUSPENDED;
  return task->error;
} SMTP_EXPORT_CATCH(::vigil::smtp::LastError())

uint32_t SmtpGetTaskId(HCLIENT hClient) try {
  if (hClient != INVALID_CLIENT) {
    std::lock_guard guard(LibraryLock());
    for (const auto& task : Table()) {
      if (task && task->client == hClient) return task->id;
    }
  }
  SetError(QZ_ERROR_INVALID_HANDLE);
  return 0;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpGetTaskStatus(uint32_t nTaskId, SMTPTRANSFERSTATUS* lpStatus) try {
  if (lpStatus) *lpStatus = SMTPTRANSFERSTATUS{};
  auto task = FindTask(nTaskId);
  if (!task) return -1;
  bool suspended = false;
  {
    std::lock_guard guard(task->m);
    if (task->finished) {
      if (lpStatus) *lpStatus = task->status;
      return SMTP_TASK_FINISHED;
    }
    suspended = task->suspended;
  }
  if (lpStatus) {
    const HCLIENT client = task->client;
    if (client == INVALID_CLIENT) {
      SetError(QZ_ERROR_NOT_CONNECTED);
      return -1;
    }
    SmtpGetTransferStatus(client, lpStatus);
  }
  return suspended ? SMTP_TASK_SUSPENDED : SMTP_TASK_ACTIVE;
} SMTP_EXPORT_CATCH(-1)

}  // extern "C"
