#pragma once
// The main window's salary command: opens the salary window, or brings the open one
// to the front; the window's close event destroys it.
#include "datastore/client_record_store.h"

class wxFrame;

namespace vigil {

// `frame` outlives the binding; the store and its connection outlive `frame`.
void BindSalaryCommand(wxFrame& frame, int command, CClientRecordStore& store, ZOdbcConnection& conn);

}  // namespace vigil
