#pragma once
// The progress of a user download on the editor's progress bar: one step per controller
// of the network, starting over when the bar is full. The editor has no captions, so
// the download's phase and target texts are not shown.
#include "link/download/download_progress.h"

class wxGauge;

namespace vigil {

class GaugeDownloadProgress : public DownloadProgress {
 public:
  explicit GaugeDownloadProgress(wxGauge& gauge) : m_gauge(gauge) {}

  void SetPhase(const wxString& text) override;
  void SetTarget(const wxString& text) override;
  void SetStepRange(int low, int high) override;
  void SetStepPos(int pos) override;
  void StepIt() override;
  void SetNodePos(int pos) override;
  void StepNode() override;

 private:
  wxGauge& m_gauge;
};

}  // namespace vigil
