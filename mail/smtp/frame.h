#pragma once
// Library frame: reference-counted initialisation, the per-thread last error, and the
// table of session handles with its owner-thread checks.
#include "mailsend.h"

#include "mail/mime/export_guard.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vigil::smtp {

struct SmtpSession;

// Id of the calling thread (the kernel's thread id), as stored as a session's owner.
uint32_t CurrentThreadId();

// Sets the calling thread's last error: 1..0xFFFF become 0x80040000 | value.
void SetError(uint32_t error);
uint32_t LastError();
// Turns a small (socket-layer) number into its 0x8004 code; other values unchanged.
uint32_t ToErrorCode(uint32_t error);

// The library lock: guards the handle table, the initialisation count and creation and
// deletion of sessions. Recursive, so calls made inside a locked section proceed.
std::recursive_mutex& LibraryLock();

bool IsInitialized();
// Raises the count; returns the new count.
int AddInitialization();
// Lowers the count when above 0; returns the count after the call, -1 when it was 0.
int RemoveInitialization();

// Creates a session record owned by the calling thread, or null (QZ_ERROR_OUT_OF_MEMORY).
std::shared_ptr<SmtpSession> CreateSessionRecord();
// Finds a session: QZ_ERROR_INVALID_HANDLE for an unknown handle; with `checkOwner`,
// QZ_ERROR_NOT_HANDLE_OWNER for a call from another thread (unless the session is
// free-threaded). Sets the error and returns null on failure.
std::shared_ptr<SmtpSession> FindSession(HCLIENT handle, bool checkOwner);
// Empties the table entry of `session`.
void RemoveSessionRecord(const SmtpSession& session);
// Takes `session` out of the table while a thread may still name it by its handle: its
// handle finds nothing from now on and is given to no new session while the record
// lives. False when the session is no longer in the table.
bool RetireSessionRecord(const std::shared_ptr<SmtpSession>& session);
// Every live session (used by uninitialisation).
std::vector<std::shared_ptr<SmtpSession>> AllSessions();
// Changes the owner; returns the previous one, or 0xFFFFFFFF for an unknown handle.
uint32_t AttachThread(HCLIENT handle, uint32_t threadId);
// The first handle value of this process (0x1000..0x10FF).
int32_t HandleBase();

}  // namespace vigil::smtp

// Closes an exported function written as a function-try-block: an exception becomes
// the calling thread's last error and the export returns the failure value given.
#define SMTP_EXPORT_CATCH(...) VIGIL_MAIL_EXPORT_CATCH(::vigil::smtp::SetError, __VA_ARGS__)
