#pragma once
// What the punch exporter reads of the installation's stored data: the user of a punch,
// the department, shift-group and door names, and the controller families of the
// network table. The record store answers it in the program; tests answer it from data
// of their own.
#include "datastore/records/record_user.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

namespace vigil {

class PunchLookup {
 public:
  virtual ~PunchLookup() = default;
  // The user's record; false when it could not be read (the caller then uses a zeroed
  // record).
  virtual bool ReadUser(int address, UserRecord& rec) = 0;
  // Hands `visit` the addresses `first` to `last` in order, each with the record
  // ReadUser gives, for a run that reads many users: the record store walks that range
  // of its user table in blocks instead of one read per user. An address whose record
  // cannot be read is skipped. False when the walk stopped on a failed read. By default
  // every user is read alone.
  using UserVisitor = std::function<void(int address, const UserRecord& rec)>;
  virtual bool ForUsers(int first, int last, const UserVisitor& visit);
  // Names by index; the exporter asks only for indexes inside the tables (departments
  // below 500, shift groups below 50).
  virtual wxString DepartmentName(int index) = 0;
  virtual wxString SecondDepartmentName(int index) = 0;
  virtual wxString DutyName(int index) = 0;
  virtual wxString DoorName(uint8_t area, uint8_t door) = 0;
  // Controller family of a node of the network table; 0 when unknown.
  virtual uint8_t NodeFamily(uint8_t area, uint8_t node) = 0;
  // Door names kept for all 16 areas: a reader selection then matches area and door.
  virtual bool HugeDoorGroupMode() = 0;
};

}  // namespace vigil
