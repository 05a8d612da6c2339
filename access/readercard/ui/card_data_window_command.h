#pragma once
// The user editor's reader card data command: the card data dialog preset with the
// editor's range and last kind; on OK the editor's range and kind follow the dialog
// and the transfer runs with a busy cursor.
#include <wx/window.h>

#include <cstdint>
#include <functional>

#include "access/readercard/card_data_command.h"

namespace vigil {

// Called once the dialog ended with OK, before the first frame is sent; false ends the
// command there.
using CardDataStart = std::function<bool(const CardDataRequest& request)>;

// `currentAddress`, `rangeStart`, `rangeEnd` and `kind` are the editor's; `onSitesRead`
// takes the reader's site table that a write of kinds 0 to 3 reads. False when the
// dialog was cancelled, `onStart` ended the command or the transfer did not finish.
bool RunCardDataWindowCommand(wxWindow* parent, const DownloadContext& context, uint32_t userCount,
                              int currentAddress, int& rangeStart, int& rangeEnd, int& kind,
                              const ReaderCardTransfer::UserListener& onUser,
                              const ReaderCardTransfer::SitesListener& onSitesRead = {},
                              const CardDataStart& onStart = {});

}  // namespace vigil
