#pragma once
// Where a download shows its progress: the phase caption, the step progress bar, the
// target caption and the node progress bar of the download window. The window
// implements it; tests record it.
#include <wx/string.h>

namespace vigil {

class DownloadProgress {
 public:
  virtual ~DownloadProgress() = default;
  virtual void SetPhase(const wxString& text) = 0;
  virtual void SetTarget(const wxString& text) = 0;
  // The step bar: its range, a position (held within the range), and one step on,
  // which past the end of the range starts the bar over from the beginning, so that a
  // bar stepped once per user keeps moving through a range longer than its own.
  virtual void SetStepRange(int low, int high) = 0;
  virtual void SetStepPos(int pos) = 0;
  virtual void StepIt() = 0;
  // The node bar, set and stepped alike.
  virtual void SetNodePos(int pos) = 0;
  virtual void StepNode() = 0;
};

// The progress of a download that no window shows (one user's download, a scheduled
// import, a benchmark): every report is dropped.
class SilentDownloadProgress : public DownloadProgress {
 public:
  void SetPhase(const wxString& text) override;
  void SetTarget(const wxString& text) override;
  void SetStepRange(int low, int high) override;
  void SetStepPos(int pos) override;
  void StepIt() override;
  void SetNodePos(int pos) override;
  void StepNode() override;
};

}  // namespace vigil
