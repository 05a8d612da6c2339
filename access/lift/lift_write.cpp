#include "access/lift/lift_write.h"

#include "access/lift/lift_floor_transfer.h"
#include "access/lift/lift_floor_text.h"
#include "platform/message_box.h"

namespace vigil {

namespace {

constexpr uint8_t kLiftEnabled = 0x01;

// Shows each frame's progress line before the frame goes out, so that the line names
// the users on their way while the lift is asked (and while its Retry box is open).
LiftFrameSteps ProgressLine(const LiftControllerAddress& address, const std::function<void(const wxString&)>& status) {
  LiftFrameSteps steps;
  if (status)
    steps.before = [&address, &status](uint32_t from, uint32_t users) {
      status(LiftFrameLine(address, from, from + users - 1));
    };
  return steps;
}

}  // namespace

wxString LiftFrameLine(const LiftControllerAddress& a, uint32_t first, uint32_t last) {
  return a.subNode == 0 ? wxString::Format("--  Area:%d: Node:%d   User:%u~%u", a.area, a.node, first, last)
                        : wxString::Format("--  Area:%d  Node:%d  SubNode:%d   User:%u~%u", a.area, a.node,
                                           a.subNode, first, last);
}

LiftWriteOutcome WriteLift(CJsonClient& link, const AreaNodeTable& table, const LiftControllerAddress& address,
                           const LiftQuerySources& sources, const FloorTable& floors, uint32_t first, uint32_t last,
                           const std::function<void(const wxString&)>& status,
                           ControllerCommandSender::Pause pause) {
  LiftRoute route;
  const auto params = QueryLiftParams(link, table, address, sources, route, pause);
  if (!params) return LiftWriteOutcome::kRefused;
  ClampPerLiftRange(*params, first, last);
  // A cancelled frame ends this lift; what its controller accepted before stays written.
  LiftFrameSteps steps = ProgressLine(address, status);
  bool accepted = false;
  steps.accepted = [&accepted](uint32_t, uint32_t) { accepted = true; };
  LiftFloorTransfer(link, LiftEditor::kPerLift, route, *params, std::move(pause)).Write(floors, first, last, steps);
  return accepted ? LiftWriteOutcome::kWritten : LiftWriteOutcome::kNothing;
}

LiftTransferResult ReadLift(CJsonClient& link, const LiftRoute& route, const LiftAccessParams& params,
                            const LiftControllerAddress& address, FloorTable& floors, uint32_t first, uint32_t last,
                            const std::function<void(const wxString&)>& status, ControllerCommandSender::Pause pause) {
  return LiftFloorTransfer(link, LiftEditor::kPerLift, route, params, std::move(pause))
      .Read(floors, first, last, ProgressLine(address, status));
}

LiftWriteResult WriteEnabledLifts(CClientRecordStore& store, CJsonClient& link, const AreaNodeTable& table,
                                  const LiftQuerySources& sources, uint32_t first, uint32_t last,
                                  const std::function<void(const wxString&)>& status,
                                  ControllerCommandSender::Pause pause) {
  LiftWriteResult result;
  FloorTable floors(kLiftFloorArrayUsers);
  for (int lift = 0; lift < kLifts; ++lift) {
    LiftRecord rec{};
    // A lift never saved has no record yet and reads as the default, which is disabled.
    // A lift whose record cannot be read is not taken for a disabled one: the operator is
    // told which, and the write stops there as for floors that cannot be read.
    if (!store.ReadLiftRecord(store.m_odbc, lift, rec)) {
      AfxMessageBox(wxString::Format("Lift:%02d data cannot be read !", lift + 1), MB_OK | MB_ICONWARNING);
      result.stopped = true;
      break;
    }
    if ((rec.flags & kLiftEnabled) == 0) {
      if (status) status(wxString::Format("Lift:%02d disabled and skiped download !", lift + 1));
      continue;
    }
    // A lift whose floors cannot be read is not written (its controller would lose every
    // floor right), and the write stops there as for a lift that cannot be used.
    if (!store.ReadLiftFloorArray(store.m_odbc, lift, floors.Bytes().data())) {
      AfxMessageBox(wxString::Format("Lift:%02d floor data cannot be read !", lift + 1), MB_OK | MB_ICONWARNING);
      result.stopped = true;
      break;
    }
    const LiftWriteOutcome outcome =
        WriteLift(link, table, {rec.area, rec.node, rec.subNode}, sources, floors, first, last, status, pause);
    if (outcome == LiftWriteOutcome::kRefused) {
      result.stopped = true;
      break;
    }
    // Only a lift that took floors counts as downloaded.
    if (outcome == LiftWriteOutcome::kWritten) ++result.written;
  }
  if (status) status(wxString::Format("Total %d Lifts Downloaded !", result.written));
  return result;
}

}  // namespace vigil
