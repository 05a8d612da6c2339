#include "eventlog/decode/event_names_file.h"

#include "platform/utf16_field.h"

#include <wx/file.h>

namespace vigil {

wxString LoadControllerSlotName(const wxString& dataFolder, uint8_t area, uint8_t node,
                                int slot) {
  if (slot < 0 || slot >= kControllerNameSlots) return wxString();
  const wxString path = dataFolder + wxString::Format("Ctl%02d_%04d.dat", int(area), int(node));
  if (!wxFile::Exists(path)) return wxString();
  wxFile file(path, wxFile::read);
  char16_t names[kControllerNameSlots][kControllerNameChars] = {};
  static_assert(sizeof names == 1452, "the names file is 1452 bytes");
  // The whole file is read when it opens; a short file leaves every name empty.
  if (!file.IsOpened() || file.Read(names, sizeof names) != static_cast<ssize_t>(sizeof names))
    return wxString();
  return LoadU16Field(names[slot], kControllerNameChars);
}

}  // namespace vigil
