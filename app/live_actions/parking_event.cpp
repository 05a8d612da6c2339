/*
 * Fills a CarStayEvent from an over-stay access event and shows it in a modal dialog; other events
 * return at once.
 */
#include "app/live_actions/parking_event.h"

#include "datastore/client_record_store.h"
#include "link/control/ui/car_stay_dialog.h"
#include "platform/utf16_field.h"

namespace vigil {

namespace {

constexpr uint8_t kOverStayCode = 105;
constexpr int kUserNameColumn = 4;

}  // namespace

void ShowParkingOverStay(const LiveActionsContext& context, const LiveEvent& event) {
  if (event.message || event.group != 'V' || event.code != kOverStayCode) return;
  const EventRecord& record = *event.record;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  const uint8_t reader = record.LOG_BUFFER[0];
  CarStayEvent stay;
  stay.target = {record.AREA_CODE, record.node, reader};
  // Address 12, byte 14 holding 3 and reader 7 give "0012(name):(003-->007)", the name coming from
  // the row.
  stay.entryText = wxString::Format("%04d(%s):(%03d-->%03d)", event.userAddress,
                                    event.row->Text(kUserNameColumn), int(bytes[14]), int(reader));
  stay.stayMinutes = bytes[59];
  // Looks names up on demand; an unreadable record gives an empty name. Capturing the context by
  // reference holds because the dialog ends within this function.
  auto userName = [&context](int address) {
    UserRecord user{};
    return context.store().ReadUserRecord(context.connection(), address, user)
               ? LoadU16Field(user.name)
               : wxString();
  };
  CDlg_CarStay dialog(context.dialogParent(), context.link(), context.profile(), userName, stay);
  dialog.ShowModal();
}

}  // namespace vigil
