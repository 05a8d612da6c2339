/*
 * Carries out the range and single-user transfers between a floor table and the selected lifts.
 * Each command first works out a slot's parameters from the setup, cuts the range to them, and
 * then hands the frames to a LiftFloorTransfer built for that slot's route. Downloads walk the
 * slots in order and pass over those with selection 0, while read-backs use the first slot alone.
 * Ranges and users are passed by reference, so the caller gets back the values as cut or replaced
 * here.
 */
#include "access/lift/user_floor_lifts.h"

#include "platform/message_box.h"

#include <algorithm>

namespace vigil {

// Where a loop over the slots shows one of these texts, it appends the selected target, as " (07)"
// for selection 7.
const char kFirstLiftMissing[] = "First Controller cannot be NULL !";
const char kFirstLiftNotSupported[] = "No supported for this Controller !";
const char kUserOverRange[] = "User Address Over Range for this Controller !";

int LiftProgressLength(const UserFloorLiftSetup& setup, uint8_t liftFamily, uint8_t forwarderFamily, uint32_t first,
                       uint32_t last) {
  const bool eighths = setup.forwarded
                           ? setup.capacityChoice == LiftCapacityChoice::k630 || forwarderFamily != 22
                           : liftFamily == 9;
  // A first above the last counts as no users, which the next line lifts to a length of 1. Users 0
  // to 999 are 1000 users: 125 in eighths, 62 in sixteenths.
  const uint32_t users = last >= first ? last - first + 1 : 0;
  return std::max(1, int(users / (eighths ? 8 : 16)));
}

// The link and the node table are held by reference and must outlive this object; the setup is a
// copy, so later changes to the caller's setup have no effect here.
UserFloorLifts::UserFloorLifts(CJsonClient& link, const AreaNodeTable& table, const UserFloorLiftSetup& setup,
                               ControllerCommandSender::Pause pause)
    : m_link(link), m_table(table), m_setup(setup), m_pause(std::move(pause)) {}

LiftRoute UserFloorLifts::Route(int slot) const {
  LiftRoute route;
  route.area = m_setup.area;
  route.target = uint8_t(m_setup.selection[size_t(slot)]);
  route.forwarded = m_setup.forwarded;
  route.forwarder = m_setup.forwarder;
  route.forwarderFamily = m_table.area[m_setup.area].NetFamily[m_setup.forwarder];
  return route;
}

std::optional<LiftAccessParams> UserFloorLifts::Params(int slot) const {
  const AreaInfo& area = m_table.area[m_setup.area];
  // Behind a forwarder the slot plays no part: every slot gets the same parameters.
  if (m_setup.forwarded)
    return ForwardedLiftParams(m_setup.capacityChoice, m_setup.maxUsers, area.NetFamily[m_setup.forwarder],
                               kUserFloorTableUsers);
  const uint8_t family = area.NetFamily[m_setup.selection[size_t(slot)]];
  return DirectLiftParams(family, m_setup.maxUsers, kUserFloorTableUsers);
}

std::optional<LiftAccessParams> UserFloorLifts::SlotParams(int slot) const {
  auto params = Params(slot);
  if (!params) AfxMessageBox(kLiftNotSupported, MB_OK | MB_ICONWARNING);
  return params;
}

std::optional<LiftAccessParams> UserFloorLifts::FirstSlotParams() const {
  if (m_setup.selection[0] == 0) {
    AfxMessageBox(kFirstLiftMissing, MB_OK | MB_ICONWARNING);
    return std::nullopt;
  }
  // A first lift without floor function is told once, with the command's own text.
  auto params = Params(0);
  if (!params) AfxMessageBox(kFirstLiftNotSupported, MB_OK | MB_ICONWARNING);
  return params;
}

LiftFloorTransfer UserFloorLifts::Transfer(int slot, const LiftAccessParams& params) const {
  return LiftFloorTransfer(m_link, LiftEditor::kPerUser, Route(slot), params, m_pause);
}

LiftFrameSteps UserFloorLifts::StartProgress(const LiftRangeProgress& progress, int slot, uint32_t first,
                                             uint32_t last) const {
  const AreaInfo& area = m_table.area[m_setup.area];
  if (progress.start)
    progress.start(LiftProgressLength(m_setup, area.NetFamily[m_setup.selection[size_t(slot)]],
                                      area.NetFamily[m_setup.forwarder], first, last));
  LiftFrameSteps steps;
  // The step function is copied into the callback, so the returned steps do not depend on the
  // caller's progress object.
  if (progress.step) steps.accepted = [step = progress.step](uint32_t, uint32_t) { step(); };
  return steps;
}

bool UserFloorLifts::RangeDownload(const FloorTable& floors, uint32_t& first, uint32_t& last,
                                   const LiftRangeProgress& progress) {
  for (int slot = 0; slot < kLiftSlots; ++slot) {
    if (m_setup.selection[size_t(slot)] == 0) continue;
    const auto params = SlotParams(slot);
    if (!params) continue;
    if (params->write == LiftFrameKind::kNone) {
      AfxMessageBox(wxString(kFirstLiftNotSupported) + wxString::Format(" (%02d)", m_setup.selection[size_t(slot)]),
                    MB_OK | MB_ICONWARNING);
      continue;
    }
    // The cut comes before the bar is started, so its length fits the range really sent to this
    // lift.
    ClampLiftRange(*params, first, last);
    // Only a cancelled frame ends the command. After any other result the next slot is still
    // served, so true does not mean that every lift took the range.
    if (Transfer(slot, *params).Write(floors, first, last, StartProgress(progress, slot, first, last)) ==
        LiftTransferResult::kCancelled)
      return false;
  }
  return true;
}

bool UserFloorLifts::RangeReadBack(FloorTable& floors, uint32_t& first, uint32_t& last,
                                   const LiftRangeProgress& progress) {
  const auto params = FirstSlotParams();
  if (!params) return false;
  ClampLiftRange(*params, first, last);
  return Transfer(0, *params).Read(floors, first, last, StartProgress(progress, 0, first, last)) ==
         LiftTransferResult::kDone;
}

bool UserFloorLifts::SingleDownload(const FloorTable& floors, uint32_t user, uint32_t& first, uint32_t& last) {
  const auto firstParams = FirstSlotParams();
  if (!firstParams) return false;
  // Cut ahead of the user check, so the range comes back cut even when the user is then refused.
  ClampLiftRange(*firstParams, first, last);
  if (user >= firstParams->capacity) {
    AfxMessageBox(kUserOverRange, MB_OK | MB_ICONWARNING);
    return false;
  }
  for (int slot = 0; slot < kLiftSlots; ++slot) {
    const int target = m_setup.selection[size_t(slot)];
    if (target == 0) continue;
    // The first slot reuses the parameters already looked up. They are copied, so raising the
    // capacity below holds for this slot only.
    auto params = slot == 0 ? firstParams : SlotParams(slot);
    if (!params) continue;
    if (params->write == LiftFrameKind::kNone) {
      AfxMessageBox(wxString(kFirstLiftNotSupported) + wxString::Format(" (%02d)", target), MB_OK | MB_ICONWARNING);
      return false;
    }
    // Users count from 0: with a capacity of 1024, user 1023 fits and user 1024 does not. For a
    // lift written by user number the capacity then becomes 1025, just enough to include that
    // user.
    if (user >= params->capacity) {
      if (params->write != LiftFrameKind::kUser) {
        AfxMessageBox(wxString(kUserOverRange) + wxString::Format(" (%02d)", target), MB_OK | MB_ICONWARNING);
        continue;
      }
      // A lift addressed by user number is sent the user: the controller judges it.
      params->capacity = user + 1;
    }
    // Unlike the range download, any result but kDone ends the command here, and the remaining
    // slots are not sent the entry.
    if (Transfer(slot, *params).Write(floors, user, user) != LiftTransferResult::kDone) return false;
  }
  return true;
}

bool UserFloorLifts::SingleReadBack(FloorTable& floors, uint32_t& user, uint32_t& first, uint32_t& last) {
  const auto params = FirstSlotParams();
  if (!params) return false;
  ClampLiftRange(*params, first, last);
  if (user >= params->capacity) {
    AfxMessageBox(kUserOverRange, MB_OK | MB_ICONWARNING);
    user = 1;
  }
  // Cleared only once the user is settled: after a fallback it is user 1's entry that is emptied,
  // and the entry of the user asked for stays as it was.
  std::fill_n(floors.Entry(user), kFloorEntryBytes, uint8_t(0));
  return Transfer(0, *params).Read(floors, user, user) == LiftTransferResult::kDone;
}

}  // namespace vigil
