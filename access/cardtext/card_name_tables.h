#pragma once
// The department and duty names a card text file carries as texts: the editor's name
// tables, looked up by name on import, with a new name taking the first entry that
// still holds its default name (or none). Tables changed by an import are flagged so
// the editor stores them.
#include "datastore/records/record_duty.h"
#include "datastore/records/record_payroll.h"

#include <wx/string.h>

#include <optional>

namespace vigil {

struct CardNameTables {
  DepartmentNames& departments;        // first level, 500 entries
  DepartmentNames& secondDepartments;  // second level, 500 entries
  DutyNames& duties;                   // 50 entries
  bool departmentsChanged = false;
  bool secondDepartmentsChanged = false;
  bool dutiesChanged = false;
};

// The name of an entry; empty for an index outside the table.
wxString DepartmentName(const DepartmentNames& names, int index);
wxString DutyName(const DutyNames& names, int index);

// The index of `name` (whole text, exact); when no entry has it, the first entry named
// "Dep_%02d" of its index (`defaultStem` "Dep_" or "Dep2nd_") or empty takes the name
// and `changed` is set. No index when no entry is free.
std::optional<int> AdoptDepartment(DepartmentNames& names, const char* defaultStem, const wxString& name,
                                   bool& changed);
// The same for duties: a free entry is named exactly "Duty_%02d" of its index.
std::optional<int> AdoptDuty(DutyNames& names, const wxString& name, bool& changed);

}  // namespace vigil
