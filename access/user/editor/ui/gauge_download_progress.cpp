/*
 * Turns each report a user download makes into one tick of the editor's busy progress; the texts,
 * ranges and positions passed in are dropped, so only the fact of a report counts.
 */
#include "access/user/editor/ui/gauge_download_progress.h"

#include "access/user/editor/ui/busy_progress.h"

namespace vigil {

void GaugeDownloadProgress::SetPhase(const wxString&) { m_busy.Tick(); }

void GaugeDownloadProgress::SetTarget(const wxString&) { m_busy.Tick(); }

void GaugeDownloadProgress::SetStepRange(int, int) { m_busy.Tick(); }

void GaugeDownloadProgress::SetStepPos(int) { m_busy.Tick(); }

void GaugeDownloadProgress::StepIt() { m_busy.Tick(); }

void GaugeDownloadProgress::SetNodePos(int) { m_busy.Tick(); }

void GaugeDownloadProgress::StepNode() { m_busy.Tick(); }

}  // namespace vigil
