#pragma once
// The scheduled card text jobs: the import of the card text file at one or two times of
// the day and its export at up to six, as the profile section "Settings" sets them and
// the card text format dialog shows them (with its defaults). The imported file is
// removed only after an import that succeeded, so a failed import leaves it for the
// operator (or the next scheduled import).
#include "access/cardtext/card_text_import.h"
#include "shell/settings/card_text_format.h"

#include <wx/string.h>

#include <array>
#include <functional>

namespace vigil {

class Profile;

struct CardTextSchedule {
  bool autoImport = false;                // "CARD_CHK_AUTOIMPORT"
  int importTimes[2] = {};                // "CARD_TIME_AUTOIMPORT", "CARD_TIME_AUTOIMPORT2nd"
  bool autoExport = false;                // "CARD_CHK_AUTOEXPORT"
  std::array<int, kCardExportTimes> exportTimes = {};  // "CARD_TIME_AUTOEXPORT1".."6"; 0 unused
  wxString file;                          // the folder and file name of the card text file

  bool ImportDue(int minute) const;
  bool ExportDue(int minute) const;
};

// The schedule as the card text format dialog shows it.
CardTextSchedule LoadCardTextSchedule(const Profile& profile);

// What an import or export of the card text file gave.
struct CardJobResult {
  bool ok = false;
  wxString message;  // why it failed, or what a successful job passed over; may be empty
};

// An import succeeded when the file was read to its end and every user it gave was
// stored; the lines it passed over are named in the message.
CardJobResult CardImportJobResult(const CardTextImportResult& imported);

using CardTextJob = std::function<CardJobResult(const wxString& path)>;

enum class CardImportOutcome { NoFile, Imported, Failed };

// Imports `path` through `import` when the file exists and is not empty, and removes it
// after a successful import. `message` says what went wrong (or what was passed over).
CardImportOutcome RunScheduledCardImport(const wxString& path, const CardTextJob& import, wxString& message);

}  // namespace vigil
