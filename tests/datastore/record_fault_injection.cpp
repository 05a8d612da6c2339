/*
 * Defines pread64 and four ODBC calls under their own names, so that calls from the test program
 * arrive here first and are then passed on to the real function. Guard objects arm the faults
 * through the globals below and disarm them when destroyed; with none alive, each call goes
 * straight through. The globals hold one plan of each kind, so two guards of the same kind must
 * not overlap.
 */
#include "record_fault_injection.h"

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace vigil::test {
namespace {

// Guards the path, offset and error below. The armed flag and the hit counter are atomic because
// they are also read without this lock.
std::mutex g_readMutex;
std::string g_readPath;  // canonical path of the file whose reads fail
uint64_t g_readFrom = 0;
int g_readError = 0;
std::atomic<bool> g_readArmed{false};
std::atomic<int> g_readHits{0};
std::atomic<bool> g_transactionArmed{false};
std::function<void(int)> g_beforePoint;  // set and read on the test's thread
int g_points = 0;
// Set while a point runs, so that statements issued by the planned work itself, or from inside the
// real call, are not counted and do not start the work again.
thread_local bool t_inPoint = false;

// A path that cannot be resolved, such as that of a file not yet created, is kept as given.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The canonical path of an open descriptor, as the kernel names it.
std::string PathOf(int fd) {
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  // readlink does not end the text with a zero, so the length has to come from its result.
  return n < 0 ? std::string() : std::string(target, size_t(n));
}

template <typename Fn>
Fn Next(const char* name) {
  // RTLD_NEXT skips the definition in this object; a plain call by name would end up in the
  // wrapper again.
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

ReadFault::ReadFault(const std::string& path, uint64_t fromOffset, int error) {
  std::lock_guard<std::mutex> lock(g_readMutex);
  g_readPath = Canonical(path);
  g_readFrom = fromOffset;
  g_readError = error;
  g_readHits = 0;
  g_readArmed = true;
}

ReadFault::~ReadFault() { g_readArmed = false; }

int ReadFault::Hits() const { return g_readHits.load(); }

TransactionFault::TransactionFault() { g_transactionArmed = true; }

TransactionFault::~TransactionFault() { g_transactionArmed = false; }

StatementPoints::StatementPoints(std::function<void(int point)> before) {
  g_points = 0;
  g_beforePoint = std::move(before);
}

StatementPoints::~StatementPoints() { g_beforePoint = nullptr; }

int StatementPoints::Passed() const { return g_points; }

namespace {

// Runs the planned work of the next point, then `call`, as one point.
template <typename Call>
SQLRETURN AtPoint(Call call) {
  if (t_inPoint || !g_beforePoint) return call();
  t_inPoint = true;
  // Points are numbered from 0 and counted before the call, so a statement that fails counts as
  // well. After three points Passed gives 3.
  g_beforePoint(g_points++);
  const SQLRETURN rc = call();
  t_inPoint = false;
  return rc;
}

}  // namespace
}  // namespace vigil::test

using namespace vigil::test;

extern "C" ssize_t pread64(int fd, void* buf, size_t count, off64_t offset) {
  using Fn = ssize_t (*)(int, void*, size_t, off64_t);
  static const Fn real = Next<Fn>("pread64");
  if (g_readArmed.load() && count > 0) {
    std::lock_guard<std::mutex> lock(g_readMutex);
    // A read fails as a whole if it reaches past the offset. With 4096, reading 4096 bytes from 0
    // still succeeds, and reading 4097 fails without delivering any.
    if (uint64_t(offset) + count > g_readFrom && PathOf(fd) == g_readPath) {
      ++g_readHits;
      errno = g_readError;
      return -1;
    }
  }
  return real(fd, buf, count, offset);
}

extern "C" SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value,
                                                SQLINTEGER length) {
  using Fn = SQLRETURN(SQL_API*)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER);
  static const Fn real = Next<Fn>("SQLSetConnectAttrW");
  // Tested ahead of the points, so a refused transaction start is not counted as one.
  if (g_transactionArmed.load() && attribute == SQL_ATTR_AUTOCOMMIT &&
      value == reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF)) {
    // An attribute no driver knows: the driver manager refuses it with a diagnostic
    // record, so the connection's error text is a real one.
    const SQLRETURN rc = real(dbc, -424242, value, length);
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO ? SQL_ERROR : rc;
  }
  // Turning autocommit off begins a transaction and is a point; turning it on again is not.
  if (attribute == SQL_ATTR_AUTOCOMMIT && value == reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF))
    return AtPoint([&] { return real(dbc, attribute, value, length); });
  return real(dbc, attribute, value, length);
}

extern "C" SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT stmt, SQLWCHAR* text, SQLINTEGER length) {
  using Fn = SQLRETURN(SQL_API*)(SQLHSTMT, SQLWCHAR*, SQLINTEGER);
  static const Fn real = Next<Fn>("SQLExecDirectW");
  return AtPoint([&] { return real(stmt, text, length); });
}

extern "C" SQLRETURN SQL_API SQLExecute(SQLHSTMT stmt) {
  using Fn = SQLRETURN(SQL_API*)(SQLHSTMT);
  static const Fn real = Next<Fn>("SQLExecute");
  return AtPoint([&] { return real(stmt); });
}

extern "C" SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  using Fn = SQLRETURN(SQL_API*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT);
  static const Fn real = Next<Fn>("SQLEndTran");
  // The completion type is not looked at, so a rollback is a point just as a commit is.
  return AtPoint([&] { return real(type, handle, completion); });
}
