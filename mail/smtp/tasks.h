#pragma once
// Background tasks: a worker thread per asynchronous send or submission, in a table of
// 128 slots. Tasks are stopped cooperatively: an abort wakes every wait of the task's
// session and the worker ends at once; no thread is ever killed.
#include "mailsend.h"

#include <memory>

namespace vigil::smtp {

struct SmtpSession;

// Lets a task's abort reach a session created on the task's worker thread.
void AdoptTaskSession(const std::shared_ptr<SmtpSession>& session);
// A point where a task's work may pause: blocks while the task is suspended. Returns
// false once the task is aborted (SmtpTaskAbort or shutdown). Outside a task it returns
// true at once.
bool TaskCheckpoint();
// Aborts every task, silencing its callbacks, and waits a bounded time for their threads
// (library shutdown). A task whose thread is still running then has its session taken
// from it (TakeOverSession), so that the shutdown never releases a session its worker
// may still be using.
void ShutdownTasks();

}  // namespace vigil::smtp
