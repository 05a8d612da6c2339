#pragma once
// The export of users to a card text file, or to one of the two licence-plate allow
// lists for plate cameras, chosen by the file's name: a ".json" extension gives the
// JSON list, the name "whitelist" (any case) the begin/end text list, any other name
// the card text file in the layout of the profile (header, one line per user, the
// door-group set after a user of door group 255).
//
// The card text file is written in the legacy ANSI code page, the allow lists in UTF-8
// without a byte-order mark. Users are written in ascending address order; a user
// without a name ("NullCard") or of access mode 0 ("InvalidCard") is left out when the
// layout says so.
#include "access/cardtext/card_name_tables.h"
#include "access/cardtext/card_text_layout.h"
#include "datastore/client_record_store.h"

#include <wx/string.h>

#include <functional>

namespace vigil {

enum class CardTextFileForm { kCardText, kPlateText, kPlateJson };

CardTextFileForm CardTextFormOfPath(const wxString& path);

// Exports the user at `address`, or with address -1 the layout's export range, and
// beeps when the file is written. False when the file cannot be written or the users cannot be read, with `error` saying so
// ("Export User Data Failed to <path> !" and the reason). `tick`, when given, is called
// once per user read.
bool ExportUserText(CClientRecordStore& store, ZOdbcConnection& conn, const CardTextLayout& layout,
                    const CardNameTables& names, const wxString& path, int address, wxString& error,
                    const std::function<void()>& tick = {});

}  // namespace vigil
