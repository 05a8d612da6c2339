#pragma once
// The scheduled punch export's runs: a full run exports yesterday into a fresh file and
// then today; an incremental run appends today's punches after the last one exported.
// The caller holds the export semaphore for the whole run.
#include "app/worker/punch_schedule.h"
#include "attendance/export/punch_export_drivers.h"

#include <wx/string.h>

#include <cstddef>

namespace vigil {

struct PunchRunResult {
  size_t written = 0;  // lines written
  size_t failed = 0;   // lines that could not be written
  // The first failure to write, when any, and each day whose events could not all be
  // read.
  wxString error;
};

// Runs `run` for the day `today`, reading events from `source`; `state` keeps where
// today's export stands for the next incremental run. `classLetter` is the letter that
// field kind 21 prints: the worker keeps it from run to run, as a sorted export last set
// it, since the worker's exporter lives as long as the worker (a run makes the rest of
// the exporter afresh: it reads the users anew at every run).
PunchRunResult RunScheduledPunchExport(PunchRun run, const PunchDay& today, const AttendanceSettings& settings,
                                       PunchLookup& lookup, const PunchEventSource& source,
                                       PunchRepeatState& state, wchar_t& classLetter);

// The message that tells the operator a scheduled run did not write every line or did
// not read every event; empty when it did.
wxString ScheduledPunchExportMessage(const PunchRunResult& result);

}  // namespace vigil
