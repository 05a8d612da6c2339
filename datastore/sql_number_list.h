#pragma once
// IN lists of numbers in statements of many rows: how many values one list carries for
// the connection's engine, the list text, and the slices of a long list.
#include "datastore/odbc/odbc_connection.h"

#include <wx/string.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>

namespace vigil {

// Values one IN list carries: SQL Server's plan for a long list of constants grows with
// it; MariaDB looks each value up in the index.
inline size_t ListValues(const ZOdbcConnection& conn) {
  return conn.m_nEngine == ZOdbcConnection::kEngineMSSQL ? 60 : 1000;
}

// An IN list of numbers written into the statement: they are numbers the program
// formats itself, and a statement of a thousand markers costs the driver a binding and a
// conversion for each.
template <typename Literal>
wxString NumberList(size_t first, size_t count, Literal literal) {
  wxString list;
  for (size_t i = first; i < first + count; ++i) {
    if (i > first) list += ',';
    list += literal(i);
  }
  return list;
}

// The IN list of the `count` integers at `values`, written without a format call for
// each: a list of a thousand users is made for every block of today's list under a
// burst.
template <typename Int>
wxString DecimalList(const Int* values, size_t count) {
  std::string list;
  list.reserve(count * 8);
  char digits[24];
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) list += ',';
    list.append(digits, std::to_chars(digits, digits + sizeof digits, values[i]).ptr);
  }
  return wxString::FromAscii(list.data(), list.size());
}

// Runs `run(first, count)` over `total` items in slices of `slice`.
template <typename Run>
bool InSlices(size_t total, size_t slice, Run run) {
  for (size_t first = 0; first < total; first += slice)
    if (!run(first, std::min(slice, total - first))) return false;
  return true;
}

}  // namespace vigil
