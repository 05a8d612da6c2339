/*
 * Steers an open card editor from live events. MoveCardEditor drops messages and leaves a locked
 * editor alone, then chooses by event group: a presented card goes through PresentedCard, the
 * other groups select the event's user directly.
 */
#include "app/live_actions/card_editor_hooks.h"

#include "access/user/editor/ui/card_edit.h"
#include "link/area_node_table.h"

#include <wx/app.h>

namespace vigil {

namespace {

constexpr uint8_t kSubNodeFamily = 22;
constexpr uint8_t kEnrolDoor = 1;

// Joins two bytes, high byte first, so 0x12 and 0x34 give 0x1234. The offset counts from the start
// of the whole record, not from LOG_BUFFER.
uint16_t Be16(const EventRecord& record, size_t at) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

bool MappedFromEventlog(const EventRecord& record) {
  return record.originMark[0] == 'r' && record.originMark[1] == 'q';
}

// Stored-value codes that name no user.
bool IsGlobalUserCode(uint8_t code) { return code == 65 || code == 72 || code == 73 || code == 74; }

void PresentedCard(CCardEdit& editor, const LiveActionsContext& context, const EventRecord& record) {
  const uint16_t site = Be16(record, 17);
  // The card code's place depends on the record's origin mark: offset 56 with the mark, offset 11
  // without.
  const uint16_t code = MappedFromEventlog(record) ? Be16(record, 56) : Be16(record, 11);
  // The look-up runs even when auto-load is off or the door is another one.
  editor.FindUserByCard(site, code);
  if (!editor.AutoLoadCard() || record.LOG_BUFFER[9] != kEnrolDoor) return;
  const AreaNodeTable* table = context.table();
  // Without a table, or with an area outside it, the card is handled as an ordinary one.
  const bool subNode = table && record.AREA_CODE < kAreaCount &&
                       table->area[record.AREA_CODE].NetFamily[record.node] == kSubNodeFamily;
  if (subNode)
    editor.SetCurrentUserCard(Be16(record, 25), Be16(record, 23), site, Be16(record, 56),
                              context.connection());
  else
    editor.SetCurrentUserCard(0, 0, site, code, context.connection());
  // Moving on only after the card is set lets the next presented card go to the next user.
  editor.SelectNextUser();
}

}  // namespace

CCardEdit* FindOpenCardEditor() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* editor = dynamic_cast<CCardEdit*>(window); editor && !editor->IsBeingDeleted())
      return editor;
  return nullptr;
}

void MoveCardEditor(CCardEdit& editor, const LiveActionsContext& context, const LiveEvent& event) {
  if (event.message || editor.Locked()) return;
  // Group B may come without a user, because it is looked up by card numbers.
  if (event.userAddress < 0 && event.group != 'B') return;
  switch (event.group) {
    case 'B':
      PresentedCard(editor, context, *event.record);
      break;
    case 'Y':
      if (event.userRead) editor.SelectUser(event.userAddress);
      break;
    case 'S':
      if (!IsGlobalUserCode(event.code)) editor.SelectUser(event.userAddress);
      break;
    case 'V':
      editor.SelectUser(event.userAddress);
      break;
    default:
      break;
  }
}

}  // namespace vigil
