/*
 * Looks names up in fixed tables of UTF-16 fields and adopts new ones: an entry with the same name
 * is reused, otherwise the name overwrites the first slot that counts as unused. An adoption
 * without a result means that no such slot is left.
 */
#include "access/cardtext/card_name_tables.h"

#include "platform/utf16_field.h"

namespace vigil {

namespace {

template <int Count, int Chars>
wxString EntryName(const char16_t (&names)[Count][Chars], int index) {
  if (index < 0 || index >= Count) return wxString();
  return LoadU16Field(names[index]);
}

template <int Count, int Chars>
std::optional<int> FindName(const char16_t (&names)[Count][Chars], const wxString& name) {
  for (int i = 0; i < Count; ++i)
    if (LoadU16Field(names[i]) == name) return i;
  return std::nullopt;
}

}  // namespace

wxString DepartmentName(const DepartmentNames& names, int index) { return EntryName(names, index); }

wxString DutyName(const DutyNames& names, int index) { return EntryName(names, index); }

std::optional<int> AdoptDepartment(DepartmentNames& names, const char* defaultStem, const wxString& name,
                                   bool& changed) {
  if (const auto found = FindName(names, name)) return found;
  for (int k = 0; k < kDepartmentCount; ++k) {
    const wxString entry = LoadU16Field(names[k]);
    // A slot counts as unused when it is empty or starts with its default name: with the stem
    // Dept_, slot 7 matches Dept_07 and longer texts.
    if (entry.empty() || entry.StartsWith(wxString::Format("%s%02d", defaultStem, k))) {
      StoreU16Field(names[k], name);
      // Set to true here and left alone otherwise, so one flag can gather several calls.
      changed = true;
      return k;
    }
  }
  return std::nullopt;
}

std::optional<int> AdoptDuty(DutyNames& names, const wxString& name, bool& changed) {
  if (const auto found = FindName(names, name)) return found;
  for (int j = 0; j < kDutyCount; ++j) {
    const wxString entry = LoadU16Field(names[j]);
    // Only the exact default name counts, such as Duty_03 in slot 3; an empty slot is not taken
    // for a new name.
    if (entry.length() == 7 && entry == wxString::Format("Duty_%02d", j)) {
      StoreU16Field(names[j], name);
      changed = true;
      return j;
    }
  }
  return std::nullopt;
}

}  // namespace vigil
