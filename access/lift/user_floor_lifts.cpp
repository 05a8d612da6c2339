#include "access/lift/user_floor_lifts.h"

#include "platform/message_box.h"

#include <algorithm>

namespace vigil {

const char kFirstLiftMissing[] = "First Controller cannot be NULL !";
const char kFirstLiftNotSupported[] = "No supported for this Controller !";
const char kUserOverRange[] = "User Address Over Range for this Controller !";

int LiftProgressLength(const UserFloorLiftSetup& setup, uint8_t liftFamily, uint8_t forwarderFamily, uint32_t first,
                       uint32_t last) {
  const bool eighths = setup.forwarded
                           ? setup.capacityChoice == LiftCapacityChoice::k630 || forwarderFamily != 22
                           : liftFamily == 9;
  const uint32_t users = last >= first ? last - first + 1 : 0;
  return std::max(1, int(users / (eighths ? 8 : 16)));
}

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

std::optional<LiftAccessParams> UserFloorLifts::SlotParams(int slot) const {
  const int target = m_setup.selection[size_t(slot)];
  if (target == 0) return std::nullopt;
  if (m_setup.forwarded)
    return ForwardedLiftParams(m_setup.capacityChoice, m_setup.maxUsers,
                               m_table.area[m_setup.area].NetFamily[m_setup.forwarder], kUserFloorTableUsers);
  const uint8_t family = m_table.area[m_setup.area].NetFamily[target];
  auto params = DirectLiftParams(family, m_setup.maxUsers, kUserFloorTableUsers);
  if (!params) AfxMessageBox(kLiftNotSupported, MB_OK | MB_ICONWARNING);
  return params;
}

std::optional<LiftAccessParams> UserFloorLifts::FirstSlotParams() const {
  if (m_setup.selection[0] == 0) {
    AfxMessageBox(kFirstLiftMissing, MB_OK | MB_ICONWARNING);
    return std::nullopt;
  }
  auto params = SlotParams(0);
  if (!params || params->read == LiftFrameKind::kNone) {
    AfxMessageBox(kFirstLiftNotSupported, MB_OK | MB_ICONWARNING);
    return std::nullopt;
  }
  return params;
}

LiftFrameSteps UserFloorLifts::StartProgress(const LiftRangeProgress& progress, int slot, uint32_t first,
                                             uint32_t last) const {
  const AreaInfo& area = m_table.area[m_setup.area];
  if (progress.start)
    progress.start(LiftProgressLength(m_setup, area.NetFamily[m_setup.selection[size_t(slot)]],
                                      area.NetFamily[m_setup.forwarder], first, last));
  LiftFrameSteps steps;
  if (progress.step) steps.accepted = [step = progress.step](uint32_t, uint32_t) { step(); };
  return steps;
}

bool UserFloorLifts::RangeDownload(const FloorTable& floors, uint32_t& first, uint32_t& last,
                                   const LiftRangeProgress& progress) {
  for (int slot = 0; slot < kLiftSlots; ++slot) {
    const auto params = SlotParams(slot);
    if (!params) continue;
    if (params->write == LiftFrameKind::kNone) {
      AfxMessageBox(wxString(kFirstLiftNotSupported) + wxString::Format(" (%02d)", m_setup.selection[size_t(slot)]),
                    MB_OK | MB_ICONWARNING);
      continue;
    }
    ClampLiftRange(*params, first, last);
    const auto result = LiftFloorTransfer(m_link, LiftEditor::kPerUser, Route(slot), *params, m_pause)
                            .Write(floors, first, last, StartProgress(progress, slot, first, last));
    if (result == LiftTransferResult::kCancelled) return false;
  }
  return true;
}

bool UserFloorLifts::RangeReadBack(FloorTable& floors, uint32_t& first, uint32_t& last,
                                   const LiftRangeProgress& progress) {
  const auto params = FirstSlotParams();
  if (!params) return false;
  ClampLiftRange(*params, first, last);
  return LiftFloorTransfer(m_link, LiftEditor::kPerUser, Route(0), *params, m_pause)
             .Read(floors, first, last, StartProgress(progress, 0, first, last)) == LiftTransferResult::kDone;
}

bool UserFloorLifts::SingleDownload(const FloorTable& floors, uint32_t user) {
  const auto firstParams = FirstSlotParams();
  if (!firstParams) return false;
  if (user >= firstParams->capacity) {
    AfxMessageBox(kUserOverRange, MB_OK | MB_ICONWARNING);
    return false;
  }
  for (int slot = 0; slot < kLiftSlots; ++slot) {
    const auto params = SlotParams(slot);
    if (!params) continue;
    if (params->write == LiftFrameKind::kNone) {
      AfxMessageBox(kFirstLiftNotSupported, MB_OK | MB_ICONWARNING);
      return false;
    }
    // A smaller lift than the first one does not keep this user.
    if (user >= params->capacity) {
      AfxMessageBox(wxString(kUserOverRange) + wxString::Format(" (%02d)", m_setup.selection[size_t(slot)]),
                    MB_OK | MB_ICONWARNING);
      continue;
    }
    if (LiftFloorTransfer(m_link, LiftEditor::kPerUser, Route(slot), *params, m_pause).Write(floors, user, user) !=
        LiftTransferResult::kDone)
      return false;
  }
  return true;
}

bool UserFloorLifts::SingleReadBack(FloorTable& floors, uint32_t user) {
  const auto params = FirstSlotParams();
  if (!params) return false;
  if (user >= params->capacity) {
    AfxMessageBox(kUserOverRange, MB_OK | MB_ICONWARNING);
    return false;
  }
  FloorTable one(floors.Users());
  if (LiftFloorTransfer(m_link, LiftEditor::kPerUser, Route(0), *params, m_pause).Read(one, user, user) !=
      LiftTransferResult::kDone)
    return false;
  std::copy_n(one.Entry(user), kFloorEntryBytes, floors.Entry(user));
  return true;
}

}  // namespace vigil
