#include "link/floorplan/points/ui/plan_point_feedback.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>
#include <string>

#include "link/floorplan/points/point_tones.h"
#include "platform/message_box.h"
#include "widgets/sound.h"

namespace vigil {

namespace {

wxString PrivateFolder() {
  std::string pattern = (wxFileName::GetTempDir() + "/vigil-tones-XXXXXX").utf8_string();
  return ::mkdtemp(pattern.data()) ? wxString::FromUTF8(pattern) : wxString();
}

}  // namespace

PlanPointFeedback::PlanPointFeedback() : m_player(std::make_unique<widgets::COXSound>()) {}

PlanPointFeedback::~PlanPointFeedback() {
  m_player.reset();
  if (!m_folder.empty()) wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE);
}

wxString PlanPointFeedback::SoundFile(PointSound sound) {
  if (const auto it = m_files.find(sound); it != m_files.end()) return it->second;
  if (m_folder.empty()) m_folder = PrivateFolder();
  if (m_folder.empty()) return {};
  const wxString path = m_folder + wxString::Format("/sound%d.wav", static_cast<int>(sound));
  const std::string wave = ToneWave(PointSoundTones(sound));
  wxFFile file(path, "wb");
  if (!file.IsOpened() || file.Write(wave.data(), wave.size()) != wave.size() || !file.Close()) {
    return {};
  }
  return m_files[sound] = path;
}

void PlanPointFeedback::Sound(PointSound sound) {
  const wxString path = SoundFile(sound);
  if (!path.empty()) m_player->Play(path);
}

void PlanPointFeedback::Message(const wxString& text) {
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

}  // namespace vigil
