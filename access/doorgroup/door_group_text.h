#pragma once
// The "DoorGroup" text form of the door groups. Per group g = 0..255 a header line
// "#DoorGroup,%03d,Link,%03d,Level,%03d" (the whole byte 0, so the holiday bit travels
// in the link value); a group with doors adds, per area, ";Area,%02d:<area name>" and
// 8 lines of 32 doors "%03d:" followed by "Y," (member) or "x," per door. Block 0 is
// no group: it repeats the record the editor shows.
//
// An import reads the whole file first. A file that cannot be opened is told as
// kDoorGroupFileNotOpened with the reason; an empty file or an empty first line ends the
// import with nothing stored and nothing to tell. A file that cannot be read whole (cut
// in the middle of a line, an over-long line) or that does not begin with a door-group
// header stores nothing. Otherwise each group that has area lines is stored, group
// numbers outside 1 to 255 ignored; a faulty line (a header that does not parse, an area
// or door out of range) ends the import there: the groups before it are stored, the
// group it stands in and the rest of the file are not.
#include "datastore/files/text_form_error.h"
#include "datastore/client_record_store.h"

#include <wx/string.h>

#include <array>
#include <functional>
#include <vector>

namespace vigil {

using AreaNames = std::array<wxString, CClientRecordStore::kDoorAreas>;
// The area names of the network table as they are when asked (a connect or a tool loads
// the table again), read at each use.
using AreaNamesFn = std::function<AreaNames()>;
// The names `names` gives now; blank names without it.
inline AreaNames AskAreaNames(const AreaNamesFn& names) { return names ? names() : AreaNames{}; }

struct ImportedDoorGroup {
  unsigned group = 0;
  AreaDoorGroupRecord record{};
};

bool ExportDoorGroupText(CClientRecordStore& store, ZOdbcConnection& conn, const wxString& path,
                         const AreaDoorGroupRecord& shown, const AreaNames& areaNames,
                         TextFormError& error);

// "Cannot open Door Group file !": the first line of the error of a file that cannot be
// opened; the path and the reason follow.
extern const char kDoorGroupFileNotOpened[];

// The groups of the file that an import stores, in file order, and in `stoppedAt` the
// faulty line that ended the reading (line 0 when the file was read to its end). False
// with `error` set when nothing can be imported from the file.
bool ReadDoorGroupText(const wxString& path, std::vector<ImportedDoorGroup>& groups, TextFormError& stoppedAt,
                       TextFormError& error);

// Stores the file's groups, each in turn: a group the store refuses is told by the store
// and the next one is stored all the same. False (with `error`) only when nothing could
// be read from the file. The calling thread's cached group is dropped afterwards.
bool ImportDoorGroupText(CClientRecordStore& store, ZOdbcConnection& conn, const wxString& path,
                         TextFormError& stoppedAt, TextFormError& error);

}  // namespace vigil
