#pragma once
// Writes a range of users' floor rights to one lift controller, or reads them back,
// frame by frame through the server link. A frame that is not accepted offers Retry
// (the same frame again) and Cancel (the transfer ends; what went before stays).
#include "access/lift/floor_table.h"
#include "access/lift/lift_frames.h"
#include "access/lift/lift_params.h"
#include "link/download/controller_command.h"

#include <cstdint>
#include <functional>

namespace vigil {

class CJsonClient;

enum class LiftTransferResult {
  kDone,
  kCancelled,    // a frame failed and the operator cancelled
  kNoFrame,      // the controller has no frame for this transfer; nothing was sent
};

// The two floor editors take their lifts' answers differently. The per-user editor
// takes a write through a forwarder with status 1, 3 or 4 and names the lift in its
// Retry/Cancel text (" Direct to %02d\n", "Via(%03d) to %02d\n" after the download
// error text); the per-lift editor takes every write with status 1 or 4 and asks with
// the download error text alone. The per-lift editor's extended frames stop at 2048-byte
// boundaries of the controller's memory; the per-user editor's do not.
enum class LiftEditor { kPerUser, kPerLift };

// What a transfer tells of each frame: its first user and its number of users.
struct LiftFrameSteps {
  using Step = std::function<void(uint32_t first, uint32_t users)>;
  Step before;    // before the frame is sent
  Step accepted;  // once the lift accepted it
};

class LiftFloorTransfer {
 public:
  LiftFloorTransfer(CJsonClient& link, LiftEditor editor, const LiftRoute& route, const LiftAccessParams& params,
                    ControllerCommandSender::Pause pause = {});

  // Users `first`..`last`, the range first brought into the controller's capacity and
  // the table. A read fills bytes 0 .. EntryBytes() - 1 of each user's entry.
  LiftTransferResult Write(const FloorTable& table, uint32_t first, uint32_t last, const LiftFrameSteps& steps = {});
  LiftTransferResult Read(FloorTable& table, uint32_t first, uint32_t last, const LiftFrameSteps& steps = {});

 private:
  CommandRule Rule(std::vector<uint8_t> accepted) const;
  // Whether extended frames stop at 2048-byte boundaries: the per-lift editor's do.
  bool ExtendedBoundary() const { return m_editor == LiftEditor::kPerLift; }
  // False when the range is empty after clamping.
  bool Clamp(const FloorTable& table, uint32_t& first, uint32_t& last) const;

  ControllerCommandSender m_sender;
  LiftEditor m_editor;
  LiftRoute m_route;
  LiftAccessParams m_params;
};

}  // namespace vigil
