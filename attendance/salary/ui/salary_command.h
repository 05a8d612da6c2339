#pragma once
// The main window's salary command: opens the salary window, or brings the open one
// to the front (another window of its title keeps it from opening and stays where it
// is); the window's close event destroys it, and so does the main window's end.
#include "datastore/client_record_store.h"

#include <memory>

class wxFrame;

namespace vigil {

// `frame` outlives the binding; the store and its connection outlive `frame`. The
// returned object is to be kept exactly as long as `frame`: when it goes, it destroys
// the open salary window, which reports to `frame`.
[[nodiscard]] std::shared_ptr<void> BindSalaryCommand(wxFrame& frame, int command, CClientRecordStore& store,
                                                      ZOdbcConnection& conn);

}  // namespace vigil
