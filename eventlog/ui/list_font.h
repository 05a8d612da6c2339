#pragma once
// The font of all event lists: loaded once per run by the first event view from
// "UserFont.dat" in the data folder (or taken from that list's own font), shared by the
// later views, and changed by the font command.
#include "eventlog/view/list_font_file.h"

#include <wx/font.h>

namespace vigil {

wxFont FontFromRecord(const ListFontRecord& record);
ListFontRecord RecordFromFont(const wxFont& font);

// The shared font: false until a view has loaded it.
bool ListFontLoaded();
const ListFontRecord& SharedListFont();
void SetSharedListFont(const ListFontRecord& record);

// "UserFont.dat" in the data folder ("Files"/"Path").
wxString ListFontPath();

}  // namespace vigil
