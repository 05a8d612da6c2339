/*
 * Plays one sound per object through libcanberra, with a context created at the first Play that
 * finds its file and kept until destruction. Play, Stop and IsPlaying share the object's id and
 * m_started, which is set only when the library accepted the sound.
 */
#include "widgets/sound.h"

#include <wx/filename.h>

#include <atomic>
#include <canberra.h>

namespace vigil::widgets {

namespace {
std::atomic<unsigned> g_nextSoundId{1};
}

COXSound::COXSound() : m_id(g_nextSoundId++) {}

COXSound::~COXSound() {
  Stop();
  if (m_context) ca_context_destroy(m_context);
}

bool COXSound::EnsureContext() {
  if (m_context) return true;
  if (ca_context_create(&m_context) != CA_SUCCESS) {
    // Null after a failure lets the next Play try again.
    m_context = nullptr;
    return false;
  }
  return true;
}

bool COXSound::Play(const wxString& wavFile) {
  if (!wxFileName::FileExists(wavFile)) return false;
  if (!EnsureContext()) return false;
  // Comes after both checks, so a missing file leaves the earlier sound playing.
  Stop();
  const int rc = ca_context_play(m_context, m_id, CA_PROP_MEDIA_FILENAME,
                                 static_cast<const char*>(wavFile.utf8_str()),
                                 CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
  m_started = rc == CA_SUCCESS;
  return m_started;
}

void COXSound::Stop() {
  if (m_context && m_started) ca_context_cancel(m_context, m_id);
  m_started = false;
}

bool COXSound::IsPlaying() const {
  if (!m_context || !m_started) return false;
  int playing = 0;
  return ca_context_playing(m_context, m_id, &playing) == CA_SUCCESS && playing != 0;
}

}  // namespace vigil::widgets
