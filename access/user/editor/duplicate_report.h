#pragma once
// The duplicate report: users that share a card, or share an employee number with a
// lower address that has a card, listed once each and written to "DuplicateRecord.txt"
// ("%05d: Name:%s ID:%-10s TagID:%s" and CR LF per user, UTF-8 without byte-order
// mark). Every record is read once, through the range reader.
#include "datastore/client_record_store.h"

#include <wx/string.h>

#include <functional>
#include <vector>

namespace vigil {

struct ListedUser {
  int address = 0;
  UserRecord record{};
};

// "DuplicateRecord.txt" in the data folder ("Files"/"Path").
wxString DuplicateReportPath();

// Scans addresses 0 to `count` - 1 and writes the report to `path` (created or
// truncated). The listed users come back in report order, also when the report could
// not be written (`written` false after the message naming the file and the reason: its
// lines are lost). The number listed, or -1 when the users could not be read
// (reported). `tick`, when given, is called once per user read.
int ReportDuplicateUsers(CClientRecordStore& store, ZOdbcConnection& conn, int count, const wxString& path,
                         bool abaNumber, std::vector<ListedUser>& listed, bool& written,
                         const std::function<void()>& tick = {});

}  // namespace vigil
