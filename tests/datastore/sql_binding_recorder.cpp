/*
 * Stands in for two ODBC entry points and logs what goes through them. While armed, a prepare
 * appends an entry and stores its index under the statement handle, and a later bind on that
 * handle fills in the entry's texts; both then forward to the next definition found with dlsym.
 * The log belongs to the process and sits behind one mutex, so making a recorder empties it for
 * whoever reads it next.
 */
#include "sql_binding_recorder.h"

#include "platform/codepage.h"

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <atomic>
#include <mutex>

namespace vigil::test {
namespace {

std::mutex g_mutex;
std::atomic<bool> g_armed{false};
std::vector<PreparedStatement> g_statements;
std::map<SQLHSTMT, size_t> g_lastOfStatement;  // statement handle -> its latest entry

template <typename Fn>
Fn Next(const char* name) {
  // RTLD_NEXT starts the search after this object. A plain lookup could find the replacement
  // itself, which would then call itself without end.
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

std::string Utf8(const SQLWCHAR* text, SQLINTEGER length) {
  std::u16string units;
  for (SQLINTEGER i = 0; length == SQL_NTS ? text[i] != 0 : i < length; ++i)
    units.push_back(static_cast<char16_t>(text[i]));
  return vigil::Utf8FromUtf16(units);
}

}  // namespace

BindingRecorder::BindingRecorder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_statements.clear();
  g_lastOfStatement.clear();
  g_armed = true;
}

BindingRecorder::~BindingRecorder() { g_armed = false; }

std::vector<PreparedStatement> BindingRecorder::Statements() const {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_statements;
}

}  // namespace vigil::test

using namespace vigil::test;

extern "C" SQLRETURN SQL_API SQLPrepareW(SQLHSTMT stmt, SQLWCHAR* text, SQLINTEGER length) {
  using Fn = SQLRETURN(SQL_API*)(SQLHSTMT, SQLWCHAR*, SQLINTEGER);
  static const Fn real = Next<Fn>("SQLPrepareW");
  if (g_armed.load()) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_statements.push_back(PreparedStatement{Utf8(text, length), {}});
    // An index stays valid when push_back moves the entries; preparing again on a handle redirects
    // later binds to the new entry.
    g_lastOfStatement[stmt] = g_statements.size() - 1;
  }
  return real(stmt, text, length);
}

extern "C" SQLRETURN SQL_API SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT io,
                                              SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size,
                                              SQLSMALLINT digits, SQLPOINTER value, SQLLEN bufferLength,
                                              SQLLEN* indicator) {
  using Fn = SQLRETURN(SQL_API*)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN,
                                 SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
  static const Fn real = Next<Fn>("SQLBindParameter");
  const bool text = cType == SQL_C_WCHAR || cType == SQL_C_CHAR;
  // The length is read at bind time, so the caller must have set it by now. Negative values such
  // as SQL_NULL_DATA are not lengths.
  if (g_armed.load() && text && value && indicator && *indicator >= 0) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto entry = g_lastOfStatement.find(stmt);
    if (entry != g_lastOfStatement.end()) {
      const size_t bytes = static_cast<size_t>(*indicator);
      // The indicator counts bytes: 6 bytes of SQL_C_WCHAR make 3 units. Binding a marker again
      // replaces its text.
      g_statements[entry->second].texts[number] =
          cType == SQL_C_WCHAR
              ? std::u16string(static_cast<const char16_t*>(value), bytes / sizeof(char16_t))
              : vigil::Utf16FromUtf8(std::string_view(static_cast<const char*>(value), bytes));
    }
  }
  return real(stmt, number, io, cType, sqlType, size, digits, value, bufferLength, indicator);
}
