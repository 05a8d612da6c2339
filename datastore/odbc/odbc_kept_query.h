#pragma once
// A query ZOdbcConnection keeps prepared (see KeepQuery there).
#include <wx/string.h>

#include <sql.h>

#include <cstdint>

namespace vigil {

struct ZKeptQuery {
  wxString sql;
  uint16_t blockRows = 1;
  // The prepared statement of the current login; null until the next run prepares it.
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  // A run's result is open (not yet closed by CloseKeptQuery).
  bool resultOpen = false;
};

}  // namespace vigil
