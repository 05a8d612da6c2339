#include "access/user/editor/access_door_report.h"

#include "datastore/files/record_file.h"
#include "datastore/files/replacing_file.h"
#include "datastore/records/door_group_chain.h"
#include "datastore/user_door_sets.h"
#include "datastore/user_record_reader.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vigil {

namespace {

constexpr int kAreas = 16;
constexpr int kAllDoors = 0;
constexpr int kOwnDoorSet = 255;
constexpr int kLastListedDoor = 254;
constexpr int kDoorsPerLine = 16;
// Users read, with their own sets, at a time.
constexpr int kUsersPerRun = 1000;

// The doors of one user: 32 bytes of door bits per area, a time zone per door.
struct UserDoors {
  std::array<uint8_t, kDoorBitsBytes> bits{};
  std::array<uint8_t, kDoorZoneBytes> zones{};

  bool Allowed(int area, int door) const { return bits[size_t(32 * area + door / 8)] >> (door % 8) & 1; }
};

// Where the report takes the users' doors from: the own sets of the users being reported
// (read a run at a time) and the area door groups, each read once for the report.
class UserDoorSource {
 public:
  UserDoorSource(CClientRecordStore& store, ZOdbcConnection& conn) : m_store(store), m_conn(conn) {}

  // Reads the own sets of those of `users` of door group 255; false with `error`.
  bool ReadSets(const std::vector<std::pair<int, UserRecord>>& users, wxString& error) {
    OwnSetSpan own;
    for (const auto& [address, user] : users) own.Add(address, user);
    if (m_sets.Read(m_store, m_conn, own.first, own.last)) return true;
    error = m_sets.ErrorText();
    return false;
  }

  UserDoors DoorsOf(int address, const UserRecord& user) {
    UserDoors doors;
    if (user.doorGroup == kAllDoors) {
      doors.bits.fill(0xFF);
    } else if (user.doorGroup == kOwnDoorSet) {
      const UserDoorGroupSet& set = m_sets.Of(address);
      std::memcpy(doors.bits.data(), set.doorBits, doors.bits.size());
      std::memcpy(doors.zones.data(), set.zone, doors.zones.size());
    } else {
      // The group and the groups it links to, read as the download reads them: the link
      // is bits 0-6, so a holiday group linked to group 127 (byte 255) leads there.
      WalkDoorGroupChain(
          user.doorGroup, [&](unsigned group) { return Group(group); },
          [&](const AreaDoorGroupRecord& record) {
            for (size_t i = 0; i < doors.bits.size(); ++i) doors.bits[i] |= record.doorBits[i];
            return false;
          });
    }
    return doors;
  }

 private:
  const AreaDoorGroupRecord* Group(unsigned group) {
    auto it = m_groups.find(group);
    if (it == m_groups.end()) {
      const AreaDoorGroupRecord* record = m_store.GetAreaDoorGroup(m_conn, group);
      if (!record) return nullptr;
      it = m_groups.emplace(group, *record).first;
    }
    return &it->second;
  }

  CClientRecordStore& m_store;
  ZOdbcConnection& m_conn;
  UserDoorSets m_sets;
  std::map<unsigned, AreaDoorGroupRecord> m_groups;
};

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

// The door lines of the chosen door range, the same for every user but for the marks:
// the area lines, the number line of each run of up to 16 doors, and the mark of each
// time zone, made once per report.
class DoorLines {
 public:
  DoorLines(int firstDoor, int lastDoor) {
    lastDoor = std::min(lastDoor, kLastListedDoor);
    for (int area = 0; area < kAreas; ++area) m_areas[size_t(area)] = Utf8(wxString::Format("Area:%03d\r\n", area));
    for (int from = firstDoor; from <= lastDoor; from += kDoorsPerLine) {
      Run run{from, std::min(lastDoor, from + kDoorsPerLine - 1), "     "};
      for (int door = run.from; door <= run.to; ++door) run.numbers += Utf8(wxString::Format("%03d ", door));
      run.numbers += "\r\n";
      m_runs.push_back(std::move(run));
    }
    for (int zone = 1; zone < 256; ++zone) m_zones[size_t(zone)] = Utf8(wxString::Format("%03d ", zone));
    m_zones[0] = "... ";
  }

  void Append(std::string& out, const UserDoors& doors) const {
    for (int area = 0; area < kAreas; ++area) {
      out += m_areas[size_t(area)];
      for (const Run& run : m_runs) {
        out += run.numbers;
        out += "     ";
        for (int door = run.from; door <= run.to; ++door)
          out += doors.Allowed(area, door) ? m_zones[doors.zones[size_t(256 * area + door)]] : m_notAllowed;
        out += "\r\n";
      }
    }
  }

 private:
  struct Run {
    int from, to;
    std::string numbers;
  };
  static std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

  std::array<std::string, kAreas> m_areas;
  std::vector<Run> m_runs;
  std::array<std::string, 256> m_zones;  // the mark of an allowed door by its time zone
  const std::string m_notAllowed = "xxx ";
};

// The report's text on its way out: gathered in a buffer that goes to `write` whenever
// it holds kFlushBytes, so that only a little of the text is ever in memory.
class ReportOutput {
 public:
  static constexpr size_t kFlushBytes = 1 << 20;

  explicit ReportOutput(const AccessDoorReportWrite& write) : m_write(write) { m_buffer.reserve(2 * kFlushBytes); }

  std::string& Buffer() { return m_buffer; }
  void Append(const wxString& text) { m_buffer += text.utf8_str().data(); }
  // Hands on what was gathered once it is large enough (or at the end); false once a
  // write failed.
  bool Flush(bool end = false) {
    if (m_failed || (!end && m_buffer.size() < kFlushBytes) || m_buffer.empty()) return !m_failed;
    m_failed = !m_write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return !m_failed;
  }

 private:
  const AccessDoorReportWrite& m_write;
  std::string m_buffer;
  bool m_failed = false;
};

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

bool StreamAccessDoorReport(CClientRecordStore& store, ZOdbcConnection& conn, const DepartmentNames& departments,
                            const AccessDoorReportRequest& request, const AccessDoorReportWrite& write) {
  ReportOutput out(write);
  out.Append(Header(departments, request) + "\r\n");
  const bool wholeStore = request.kind == AccessDoorReportRequest::kDoor;
  const bool doorLines =
      request.kind == AccessDoorReportRequest::kDepartment || request.kind == AccessDoorReportRequest::kAddressRange;
  const int first = wholeStore ? 0 : std::max(request.firstAddress, 0);
  const int last = wholeStore ? store.m_nMaxUsers - 1 : std::min(request.lastAddress, store.m_nMaxUsers - 1);
  const std::optional<DoorLines> lines =
      doorLines ? std::make_optional<DoorLines>(request.firstDoor, request.lastDoor) : std::nullopt;
  UserDoorSource doors(store, conn);
  std::vector<std::pair<int, UserRecord>> users;
  bool failed = false;
  for (int from = first; from <= last && !failed; from += kUsersPerRun) {
    // A run of users is read first, then their own sets: in SQL mode a lookup would
    // end the walk over the user table on the same connection.
    users.clear();
    {
      UserRecordReader reader(store, conn, from, std::min(last, from + kUsersPerRun - 1));
      int address = 0;
      UserRecord user;
      while (reader.Next(address, user)) {
        if (request.kind == AccessDoorReportRequest::kArea || Listed(user)) users.emplace_back(address, user);
        if (request.tick) request.tick();
      }
      failed = reader.Failed();
      if (failed) out.Append("(The users could not be read: " + reader.ErrorText() + ")\r\n");
    }
    wxString setError;
    if (request.kind != AccessDoorReportRequest::kArea && !doors.ReadSets(users, setError)) {
      out.Append("(The users' door-group sets could not be read: " + setError + ")\r\n");
      break;
    }
    for (const auto& [address, user] : users) {
      if (request.tick) request.tick();
      switch (request.kind) {
        case AccessDoorReportRequest::kDepartment:
        case AccessDoorReportRequest::kAddressRange:
          if (request.kind == AccessDoorReportRequest::kDepartment && DepartmentIndex(user) != request.department)
            break;
          out.Append(UserColumns(departments, address, user, "%-10s %05d %-25s %-15s ") +
                     wxString::Format("%03d\r\n", user.doorGroup));
          lines->Append(out.Buffer(), doors.DoorsOf(address, user));
          break;
        case AccessDoorReportRequest::kDoor:
          if (user.doorGroup == kAllDoors || doors.DoorsOf(address, user).Allowed(request.area, request.door))
            out.Append(UserColumns(departments, address, user, "%-10s,%05d,%-25s,%-15s,") +
                       wxString::Format("%03d\r\n", user.doorGroup));
          break;
        case AccessDoorReportRequest::kArea:
          out.Append(UserColumns(departments, address, user, "%-10s,%05d,%-25s,%-15s ") +
                     (request.compareWithController ? request.compareWithController(address) : wxString()) + "\r\n");
          break;
      }
      if (!out.Flush()) return false;
    }
  }
  return out.Flush(true);
}

wxString AccessDoorReportText(CClientRecordStore& store, ZOdbcConnection& conn, const DepartmentNames& departments,
                              const AccessDoorReportRequest& request) {
  std::string text;
  StreamAccessDoorReport(store, conn, departments, request, [&text](const char* data, size_t size) {
    text.append(data, size);
    return true;
  });
  return wxString::FromUTF8(text.data(), text.size());
}

bool WriteAccessDoorReport(CClientRecordStore& store, ZOdbcConnection& conn, const DepartmentNames& departments,
                           const AccessDoorReportRequest& request, const wxString& path) {
  // The report replaces the file only once it is written whole.
  ReplacingFile file(path);
  const bool written = file.Open() &&
                       StreamAccessDoorReport(store, conn, departments, request,
                                              [&](const char* data, size_t size) { return file.Append(data, size); }) &&
                       file.Commit();
  if (written) return true;
  ShowSystemErrorMessage(file.Error(), path);
  return false;
}

}  // namespace vigil
