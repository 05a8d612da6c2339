/*
 * Builds the default record of a lift from its zero-based index, with area, subNode and flags left
 * at 0 by the initial clearing.
 */
#include "datastore/records/record_lift.h"

#include "platform/utf16_field.h"

#include <wx/string.h>

#include <cstring>

namespace vigil {

void FillDefaultLiftRecord(LiftRecord& rec, int lift) {
  std::memset(&rec, 0, sizeof rec);
  StoreU16Field(rec.name, wxString::Format("LIFT%d", lift + 1));
  rec.node = static_cast<uint8_t>(lift + 1);
  for (int k = 0; k < 64; ++k) StoreU16Field(rec.labels[k], wxString::Format("FL%d", k + 1));
}

}  // namespace vigil
