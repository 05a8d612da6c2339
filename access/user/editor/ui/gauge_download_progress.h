#pragma once
// The progress of a download from the editor: every report of the download (one per
// controller of the network, and its phases) is a tick of the editor's busy progress.
// The editor has no captions, so the download's phase and target texts are not shown.
#include "link/download/download_progress.h"

namespace vigil {

class BusyProgress;

class GaugeDownloadProgress : public DownloadProgress {
 public:
  explicit GaugeDownloadProgress(BusyProgress& busy) : m_busy(busy) {}

  void SetPhase(const wxString& text) override;
  void SetTarget(const wxString& text) override;
  void SetStepRange(int low, int high) override;
  void SetStepPos(int pos) override;
  void StepIt() override;
  void SetNodePos(int pos) override;
  void StepNode() override;

 private:
  BusyProgress& m_busy;
};

}  // namespace vigil
