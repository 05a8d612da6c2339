#pragma once
// The export's text of each column: the header title of a column code and a user's
// value in it, each in its fixed width. Codes without a column (12, and codes above 22)
// give an empty text.
#include "access/cardtext/card_name_tables.h"
#include "access/cardtext/card_text_layout.h"
#include "datastore/records/record_user.h"

#include <wx/string.h>

namespace vigil {

wxString FormatCardTextTitle(int code, const wxString& title);

// The value of `rec` (the user at `address`) in the column of `code`. A separator
// character inside a text is written as '_', so that the import does not take it for
// the end of the column.
wxString FormatCardTextValue(int code, int address, const UserRecord& rec, const CardTextLayout& layout,
                             const CardNameTables& names);

// Site code x 65536 + card code, the card number of the allow lists and the ten-digit form.
uint32_t SiteAndCardNumber(const UserRecord& rec);

}  // namespace vigil
