#pragma once
// The report of the doors users may pass, "UserDoor.txt" in the data folder (UTF-8
// without byte-order mark, CR LF lines, replaced at each run): the doors of each user of
// a department or an address range, the users who may pass one door, or each user of a
// range compared with an area's controller. A user's doors come from his own door-group
// set (group 255), every door (group 0), or the union of his group and the groups it
// links to; a chain stops at a link byte of 0 or 255, after 256 groups or at a group
// already seen.
#include "datastore/client_record_store.h"

#include <wx/string.h>

#include <cstddef>
#include <functional>

namespace vigil {

struct AccessDoorReportRequest {
  enum Kind { kDepartment = 0, kAddressRange = 1, kDoor = 2, kArea = 3 };
  int kind = kAddressRange;
  int firstAddress = 0, lastAddress = 0;
  int firstDoor = 0, lastDoor = 0;  // the door numbers shown per area (never above 254)
  int department = 0;
  int area = 0, door = 0;           // kind 2: the door; kind 3: the area and the node
  wxString doorName;
  // Kind 3: the comparison text of the user at an address with the chosen controller.
  std::function<wxString(int address)> compareWithController;
  // When given, called once per user read and once per user reported.
  std::function<void()> tick;
};

// "UserDoor.txt" in the data folder ("Files"/"Path").
wxString AccessDoorReportPath();

// Takes the next piece of the report's UTF-8 text; false when it could not be kept.
using AccessDoorReportWrite = std::function<bool(const char* data, size_t size)>;

// Makes the report's text as it reads the users, a run of them at a time, and hands it
// to `write` in pieces of about a megabyte as it goes, so that the memory it takes does
// not grow with the users. False when a write failed (the report then stops).
bool StreamAccessDoorReport(CClientRecordStore& store, ZOdbcConnection& conn, const DepartmentNames& departments,
                            const AccessDoorReportRequest& request, const AccessDoorReportWrite& write);

// The report's text.
wxString AccessDoorReportText(CClientRecordStore& store, ZOdbcConnection& conn, const DepartmentNames& departments,
                              const AccessDoorReportRequest& request);

// Writes the report to `path` as it is made; false when it could not be written
// (reported).
bool WriteAccessDoorReport(CClientRecordStore& store, ZOdbcConnection& conn, const DepartmentNames& departments,
                           const AccessDoorReportRequest& request, const wxString& path);

}  // namespace vigil
