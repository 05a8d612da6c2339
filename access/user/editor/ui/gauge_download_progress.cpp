#include "access/user/editor/ui/gauge_download_progress.h"

#include <wx/gauge.h>

#include <algorithm>

namespace vigil {

void GaugeDownloadProgress::SetPhase(const wxString&) {}

void GaugeDownloadProgress::SetTarget(const wxString&) {}

void GaugeDownloadProgress::SetStepRange(int, int high) { m_gauge.SetRange(std::max(high, 1)); }

void GaugeDownloadProgress::SetStepPos(int pos) { SetNodePos(pos); }

void GaugeDownloadProgress::StepIt() { StepNode(); }

void GaugeDownloadProgress::SetNodePos(int pos) { m_gauge.SetValue(pos >= 0 && pos <= m_gauge.GetRange() ? pos : 0); }

void GaugeDownloadProgress::StepNode() {
  const int next = m_gauge.GetValue() + 1;
  m_gauge.SetValue(next > m_gauge.GetRange() ? 0 : next);
}

}  // namespace vigil
