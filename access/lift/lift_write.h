#pragma once
// The per-lift editor's write: every enabled lift of the record store gets its floor
// array, users first..last (each lift's range cut to its controller), one lift after
// the other. A lift whose controller cannot be used, or whose floor array cannot be
// read (after a message naming it), ends the write; after a lift whose frames the
// operator cancelled the next lift follows.
#include "access/lift/lift_floor_transfer.h"
#include "access/lift/lift_params_query.h"
#include "datastore/client_record_store.h"

#include <functional>

namespace vigil {

// The progress line of one frame of users first..last: "--  Area:%d: Node:%d   User:%u~%u",
// or with a sub-node "--  Area:%d  Node:%d  SubNode:%d   User:%u~%u".
wxString LiftFrameLine(const LiftControllerAddress& address, uint32_t first, uint32_t last);

struct LiftWriteResult {
  int written = 0;
  bool stopped = false;  // a lift's controller could not be used
};

// `status` receives the progress line: "--  Area:...  User:a~b" before each frame, "Lift:%02d
// disabled and skiped download !" per disabled lift and "Total %d Lifts Downloaded !"
// at the end, which counts the lifts that accepted at least one frame. Each enabled
// lift's controller is looked up with `sources` as they are at its turn.
LiftWriteResult WriteEnabledLifts(CClientRecordStore& store, CJsonClient& link, const AreaNodeTable& table,
                                  const LiftQuerySources& sources, uint32_t first, uint32_t last,
                                  const std::function<void(const wxString&)>& status,
                                  ControllerCommandSender::Pause pause = {});

// What the write of one lift did.
enum class LiftWriteOutcome {
  kRefused,  // the controller could not be used (after its message)
  kNothing,  // no frame was accepted: none to send (no user in its range) or the first cancelled
  kWritten,  // at least one frame was accepted (the last ones may have been cancelled)
};

// One lift: its parameters, then users first..last of `floors`.
LiftWriteOutcome WriteLift(CJsonClient& link, const AreaNodeTable& table, const LiftControllerAddress& address,
                           const LiftQuerySources& sources, const FloorTable& floors, uint32_t first, uint32_t last,
                           const std::function<void(const wxString&)>& status,
                           ControllerCommandSender::Pause pause = {});

// Reads users first..last of the lift controller at `address`, reached by `route` with
// `params` (as its query gave them), into `floors`, telling `status` the progress line of
// each frame before it is sent, as the write does.
LiftTransferResult ReadLift(CJsonClient& link, const LiftRoute& route, const LiftAccessParams& params,
                            const LiftControllerAddress& address, FloorTable& floors, uint32_t first, uint32_t last,
                            const std::function<void(const wxString&)>& status,
                            ControllerCommandSender::Pause pause = {});

}  // namespace vigil
