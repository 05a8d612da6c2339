/*
 * Carries the editor's range and kind through the modal dialog, turns the dialog's values into a
 * request and runs it.
 */
#include "access/readercard/ui/card_data_window_command.h"

#include <wx/utils.h>

#include "access/readercard/ui/reader_card_data_dialog.h"

namespace vigil {

bool RunCardDataWindowCommand(wxWindow* parent, const DownloadContext& context, uint32_t userCount,
                              int currentAddress, int& rangeStart, int& rangeEnd, int& kind,
                              const ReaderCardTransfer::UserListener& onUser,
                              const ReaderCardTransfer::SitesListener& onSitesRead, const CardDataStart& onStart) {
  ReaderCardDataValues values;
  values.start = rangeStart;
  values.end = rangeEnd;
  values.kind = kind;
  C408HRDWR dialog(parent, context.link, context.table, values);
  if (dialog.ShowModal() != wxID_OK) return false;
  // The range goes back to the editor before it is checked, the kind only after, so a reversed
  // range still reaches the editor.
  rangeStart = values.start;
  rangeEnd = values.end;
  // The dialog compares start and end only when a kind is chosen; without one, 20 to 5 gets this
  // far and ends here.
  if (values.end < values.start) return false;
  kind = values.kind;
  CardDataRequest request;
  request.area = values.area;
  request.node = static_cast<uint8_t>(values.node);
  request.reader = static_cast<uint8_t>(values.reader);
  request.read = values.direction == 1;
  request.kind = values.kind;
  request.version = values.version;
  request.first = static_cast<uint32_t>(values.start);
  request.last = static_cast<uint32_t>(values.end);
  request.current = currentAddress;
  if (onStart && !onStart(request)) return false;
  // Lives to the end of the function, so the cursor stays busy until Run returns.
  wxBusyCursor busy;
  CardDataCommand command(context, userCount, onUser, onSitesRead);
  return command.Run(request);
}

}  // namespace vigil
