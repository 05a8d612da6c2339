#pragma once
// Pieces of the weekly and monthly shift editors: the shift box, whose text the
// operator may overwrite to rename the shift shown, and the hour and minute fields of
// a time.
#include "datastore/records/record_duty.h"

#include <wx/string.h>

#include <cstdint>

class wxComboBox;
class wxSizer;
class wxTextCtrl;
class wxWindow;

namespace vigil {

class ShiftBox {
 public:
  // A drop-down with an editable text listing the 50 names; shift 0 selected.
  ShiftBox(wxWindow* parent, int id, const DutyNames& names);
  wxComboBox* Control() const { return m_box; }
  // Without the right to change the shifts the text cannot be typed over.
  void SetRenameAllowed(bool allowed);
  void Select(int shift);
  // The list entry chosen, or -1.
  int Selection() const;
  // When the operator typed a text that differs from the name of `shift`, the text
  // (at most 31 characters) becomes that name in `names` and in the list.
  void TakeTypedName(DutyNames& names, int shift);

 private:
  wxComboBox* m_box;
  // The last text typed over the list's entries; none once taken or once a shift is
  // shown.
  wxString m_typed;
  bool m_hasTyped = false;
};

// The two edits of one time.
struct TimeFields {
  wxTextCtrl* hour = nullptr;
  wxTextCtrl* minute = nullptr;

  void Show(uint16_t minutes) const;
  uint16_t Take() const;
};

// Makes the edits `hourId` and `minuteId` with a ":" between them into `sizer`;
// `digitsOnly` edits refuse other characters.
TimeFields AddTimeFields(wxWindow* parent, wxSizer* sizer, int hourId, int minuteId, bool digitsOnly);

}  // namespace vigil
