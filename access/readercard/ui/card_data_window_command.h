#pragma once
// The user editor's reader card data command: the card data dialog preset with the
// editor's range and last kind; on OK the editor's range and kind follow the dialog
// and the transfer runs with a busy cursor.
#include <wx/window.h>

#include <cstdint>

#include "access/readercard/card_data_command.h"

namespace vigil {

// `currentAddress`, `rangeStart`, `rangeEnd` and `kind` are the editor's; `onSitesRead`
// takes the reader's site table that a write of kinds 0 to 3 reads. False when the
// dialog was cancelled or the transfer did not finish.
bool RunCardDataWindowCommand(wxWindow* parent, const DownloadContext& context, uint32_t userCount,
                              int currentAddress, int& rangeStart, int& rangeEnd, int& kind,
                              const ReaderCardTransfer::UserListener& onUser,
                              const ReaderCardTransfer::SitesListener& onSitesRead = {});

}  // namespace vigil
