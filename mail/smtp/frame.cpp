// Library frame of mailsend: initialisation count, last error and session handles.
#include "frame.h"

#include "session.h"

#include "mail/mime/errors.h"

#include <cerrno>
#include <chrono>
#include <new>
#include <sys/syscall.h>
#include <unistd.h>

namespace vigil::smtp {
namespace {

// Keeps one process-wide table that turns integer handles into shared session records, together
// with an initialisation count and a per-thread last error. Creation puts a record in the lowest
// free entry, lookup turns a handle back into an index and checks the owner thread, and removal or
// retirement empties the entry. The table, the retired list and the count change under one
// recursive lock. Lookup hands out shared ownership, so a record outlives its table entry while a
// caller still holds it.
struct FrameState {
  std::recursive_mutex lock;
  int initCount = 0;
  std::vector<std::shared_ptr<SmtpSession>> table;
  // Per entry: a session taken from the thread that was using it, which that thread may
  // still name by its handle; the entry is not given to a new session while it lives.
  std::vector<std::weak_ptr<SmtpSession>> retired;
  int32_t handleBase = 0x1000;
  FrameState() {
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    // With ticks ending in 0x45 the base becomes 0x1045, and entry 3 then has handle 0x1048.
    handleBase = static_cast<int32_t>((ticks & 0xFF) | 0x1000);
  }
};

// Built on first use, so callers need no particular order of static initialisation.
FrameState& State() {
  static FrameState state;
  return state;
}

thread_local uint32_t t_lastError = 0;

}  // namespace

uint32_t CurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

uint32_t ToErrorCode(uint32_t error) { return mail::NormalizeErrorCode(error); }

void SetError(uint32_t error) {
  t_lastError = ToErrorCode(error);
}

uint32_t LastError() { return t_lastError; }

std::recursive_mutex& LibraryLock() { return State().lock; }

bool IsInitialized() {
  std::lock_guard guard(State().lock);
  return State().initCount > 0;
}

int AddInitialization() {
  std::lock_guard guard(State().lock);
  return ++State().initCount;
}

int RemoveInitialization() {
  std::lock_guard guard(State().lock);
  // The -1 keeps a surplus call apart from the 1 to 0 step, on which SmtpUninitialize tears
  // everything down.
  if (State().initCount <= 0) return -1;
  return --State().initCount;
}

// Read without the lock because the base is written only while FrameState is constructed.
int32_t HandleBase() { return State().handleBase; }

std::shared_ptr<SmtpSession> CreateSessionRecord() {
  FrameState& s = State();
  std::lock_guard guard(s.lock);
  size_t index = 0;
  while (index < s.table.size() && (s.table[index] || !s.retired[index].expired())) ++index;
  try {
    if (index == s.table.size()) {
      s.table.resize(s.table.size() + 256);
      // Kept as long as the table, since the search above reads both with one index.
      s.retired.resize(s.table.size());
    }
    auto session = std::make_shared<SmtpSession>();
    session->index = static_cast<uint32_t>(index);
    session->handle = s.handleBase + static_cast<int32_t>(index);
    session->owner = CurrentThreadId();
    s.table[index] = session;
    return session;
  } catch (const std::bad_alloc&) {
    SetError(QZ_ERROR_OUT_OF_MEMORY);
    return nullptr;
  }
}

std::shared_ptr<SmtpSession> FindSession(HCLIENT handle, bool checkOwner) {
  FrameState& s = State();
  std::shared_ptr<SmtpSession> session;
  {
    std::lock_guard guard(s.lock);
    // A handle below the base wraps to a huge index: base 0x1045 and handle 0x1040 give
    // 0xFFFFFFFB, which the bounds test rejects.
    const uint32_t index = static_cast<uint32_t>(handle - s.handleBase);
    if (index < s.table.size()) session = s.table[index];
  }
  if (!session) {
    SetError(QZ_ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (checkOwner && !(session->options & SMTP_OPTION_FREETHREAD) &&
      session->owner != CurrentThreadId()) {
    SetError(QZ_ERROR_NOT_HANDLE_OWNER);
    return nullptr;
  }
  return session;
}

void RemoveSessionRecord(const SmtpSession& session) {
  FrameState& s = State();
  std::lock_guard guard(s.lock);
  // The entry may already belong to a newer session, so it is emptied only if it still holds this
  // very record.
  if (session.index < s.table.size() && s.table[session.index].get() == &session) {
    s.table[session.index].reset();
  }
}

bool RetireSessionRecord(const std::shared_ptr<SmtpSession>& session) {
  FrameState& s = State();
  std::lock_guard guard(s.lock);
  if (session->index >= s.table.size() || s.table[session->index] != session) return false;
  s.table[session->index].reset();
  // A weak reference reserves the entry without prolonging the record's life; it expires with the
  // last owner.
  s.retired[session->index] = session;
  return true;
}

std::vector<std::shared_ptr<SmtpSession>> AllSessions() {
  FrameState& s = State();
  std::lock_guard guard(s.lock);
  std::vector<std::shared_ptr<SmtpSession>> live;
  for (const auto& entry : s.table) {
    if (entry) live.push_back(entry);
  }
  return live;
}

uint32_t AttachThread(HCLIENT handle, uint32_t threadId) {
  // No owner check here: a thread that is not yet the owner must be able to take the session over.
  auto session = FindSession(handle, false);
  if (!session) return 0xFFFFFFFFU;
  std::lock_guard guard(State().lock);
  const uint32_t previous = session->owner;
  session->owner = threadId ? threadId : CurrentThreadId();
  return previous;
}

}  // namespace vigil::smtp
