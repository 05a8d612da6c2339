#include "access/user/editor/access_door_report.h"

#include "datastore/files/record_file.h"
#include "datastore/user_record_reader.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace vigil {

namespace {

constexpr int kAreas = 16;
constexpr int kAllDoors = 0;
constexpr int kOwnDoorSet = 255;
constexpr int kChainLimit = 256;
constexpr int kLastListedDoor = 254;
constexpr int kDoorsPerLine = 16;

// The doors of one user: 32 bytes of door bits per area, a time zone per door.
struct UserDoors {
  std::array<uint8_t, kDoorBitsBytes> bits{};
  std::array<uint8_t, kDoorZoneBytes> zones{};

  bool Allowed(int area, int door) const { return bits[size_t(32 * area + door / 8)] >> (door % 8) & 1; }
};

UserDoors DoorsOf(CClientRecordStore& store, ZOdbcConnection& conn, int address, const UserRecord& user) {
  UserDoors doors;
  if (user.doorGroup == kAllDoors) {
    doors.bits.fill(0xFF);
  } else if (user.doorGroup == kOwnDoorSet) {
    if (const UserDoorGroupSet* set = store.GetUserDoorGroupSet(conn, address)) {
      std::memcpy(doors.bits.data(), set->doorBits, doors.bits.size());
      std::memcpy(doors.zones.data(), set->zone, doors.zones.size());
    }
  } else {
    // The group and the groups it links to (link = bits 0-6), each once, 256 at most.
    std::array<bool, 256> seen{};
    unsigned group = user.doorGroup;
    for (int step = 0; step < kChainLimit && group != 0 && !seen[group]; ++step) {
      seen[group] = true;
      const AreaDoorGroupRecord* record = store.GetAreaDoorGroup(conn, group);
      if (!record) break;
      for (size_t i = 0; i < doors.bits.size(); ++i) doors.bits[i] |= record->doorBits[i];
      group = record->linkHoliday & 0x7F;
    }
  }
  return doors;
}

int DepartmentIndex(const UserRecord& user) { return user.dep1 | (user.gender & 0xC0) << 2; }

wxString DepartmentName(const DepartmentNames& departments, const UserRecord& user) {
  const int index = DepartmentIndex(user);
  return index < kDepartmentCount ? LoadU16Field(departments[index]) : wxString();
}

bool Listed(const UserRecord& user) { return user.accMode > 63 && !LoadU16Field(user.name).empty(); }

wxString UserColumns(const DepartmentNames& departments, int address, const UserRecord& user, const char* format) {
  return wxString::Format(format, DepartmentName(departments, user), address, LoadU16Field(user.name),
                          LoadU16Field(user.employId));
}

void AppendDoorLines(wxString& out, const UserDoors& doors, int firstDoor, int lastDoor) {
  lastDoor = std::min(lastDoor, kLastListedDoor);
  for (int area = 0; area < kAreas; ++area) {
    out << wxString::Format("Area:%03d\r\n", area);
    for (int from = firstDoor; from <= lastDoor; from += kDoorsPerLine) {
      const int to = std::min(lastDoor, from + kDoorsPerLine - 1);
      wxString numbers = "     ", marks = "     ";
      for (int door = from; door <= to; ++door) {
        numbers << wxString::Format("%03d ", door);
        const uint8_t zone = doors.zones[size_t(256 * area + door)];
        marks << (!doors.Allowed(area, door) ? wxString("xxx ") : zone == 0 ? wxString("... ")
                                                                            : wxString::Format("%03d ", zone));
      }
      out << numbers << "\r\n" << marks << "\r\n";
    }
  }
}

wxString Header(const DepartmentNames& departments, const AccessDoorReportRequest& request) {
  switch (request.kind) {
    case AccessDoorReportRequest::kDepartment:
      return wxString::Format("Access Door of Department: %s",
                              request.department >= 0 && request.department < kDepartmentCount
                                  ? LoadU16Field(departments[request.department])
                                  : wxString());
    case AccessDoorReportRequest::kDoor: {
      const int number = request.area * 256 + request.door;
      return wxString::Format("User On Door: %03d.%03d:%s", number / 256, number % 256, request.doorName);
    }
    case AccessDoorReportRequest::kArea:
      return wxString::Format("User On Area: %03d (%05d - %05d)", request.area, request.firstAddress,
                              request.lastAddress);
    default:
      return wxString::Format("Access Door List From: %05d to %05d", request.firstAddress, request.lastAddress);
  }
}

}  // namespace

wxString AccessDoorReportPath() {
  return AppProfile().GetProfileString("Files", "Path", wxString()) + "UserDoor.txt";
}

wxString AccessDoorReportText(CClientRecordStore& store, ZOdbcConnection& conn, const DepartmentNames& departments,
                              const AccessDoorReportRequest& request) {
  wxString out = Header(departments, request) + "\r\n";
  const bool wholeStore = request.kind == AccessDoorReportRequest::kDoor;
  const int first = wholeStore ? 0 : std::max(request.firstAddress, 0);
  const int last = wholeStore ? store.m_nMaxUsers - 1 : std::min(request.lastAddress, store.m_nMaxUsers - 1);
  // The users are read first: in SQL mode the door-group lookups would end the walk
  // over the user table on the same connection.
  std::vector<std::pair<int, UserRecord>> users;
  {
    UserRecordReader reader(store, conn, first, last);
    int address = 0;
    UserRecord user;
    while (reader.Next(address, user)) {
      if (request.kind == AccessDoorReportRequest::kArea || Listed(user)) users.emplace_back(address, user);
      if (request.tick) request.tick();
    }
    if (reader.Failed()) out << "(The users could not be read: " << reader.ErrorText() << ")\r\n";
  }
  for (const auto& [address, user] : users) {
    if (request.tick) request.tick();
    switch (request.kind) {
      case AccessDoorReportRequest::kDepartment:
      case AccessDoorReportRequest::kAddressRange:
        if (request.kind == AccessDoorReportRequest::kDepartment && DepartmentIndex(user) != request.department)
          break;
        out << UserColumns(departments, address, user, "%-10s %05d %-25s %-15s ")
            << wxString::Format("%03d\r\n", user.doorGroup);
        AppendDoorLines(out, DoorsOf(store, conn, address, user), request.firstDoor, request.lastDoor);
        break;
      case AccessDoorReportRequest::kDoor:
        if (user.doorGroup == kAllDoors || DoorsOf(store, conn, address, user).Allowed(request.area, request.door))
          out << UserColumns(departments, address, user, "%-10s,%05d,%-25s,%-15s,")
              << wxString::Format("%03d\r\n", user.doorGroup);
        break;
      case AccessDoorReportRequest::kArea:
        out << UserColumns(departments, address, user, "%-10s,%05d,%-25s,%-15s ")
            << (request.compareWithController ? request.compareWithController(address) : wxString()) << "\r\n";
        break;
    }
  }
  return out;
}

bool WriteAccessDoorReport(CClientRecordStore& store, ZOdbcConnection& conn, const DepartmentNames& departments,
                           const AccessDoorReportRequest& request, const wxString& path) {
  const wxString report = AccessDoorReportText(store, conn, departments, request);
  const wxScopedCharBuffer text = report.utf8_str();
  RecordFile file;
  if (file.Open(path, RecordFile::kCreateTruncate) && file.WriteAt(0, text.data(), text.length()) && file.Close())
    return true;
  ShowSystemErrorMessage(file.Error(), path);
  return false;
}

}  // namespace vigil
