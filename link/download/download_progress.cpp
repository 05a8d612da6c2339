/*
 * Empty bodies for each progress report, so a download can report its steps without asking whether
 * anything displays them.
 */
#include "link/download/download_progress.h"

namespace vigil {

void SilentDownloadProgress::SetPhase(const wxString&) {}
void SilentDownloadProgress::SetTarget(const wxString&) {}
void SilentDownloadProgress::SetStepRange(int, int) {}
void SilentDownloadProgress::SetStepPos(int) {}
void SilentDownloadProgress::StepIt() {}
void SilentDownloadProgress::SetNodePos(int) {}
void SilentDownloadProgress::StepNode() {}

}  // namespace vigil
