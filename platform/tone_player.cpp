#include "platform/tone_player.h"

#include <canberra.h>
#include <stdlib.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "platform/tone_wave.h"

namespace vigil {

namespace {

// The freedesktop sound theme's name of the default bell of a window; themes without it
// fall back to their plain "bell".
constexpr const char* kMessageEventId = "bell-window-system";
// How much longer than its own length a sound may take to be reported ended (the theme
// sound's length is unknown: it gets this alone).
constexpr auto kEndGrace = std::chrono::seconds(5);

std::string CanberraError(const std::string& what, int code) {
  return what + " (" + ca_strerror(code) + ")";
}

// What could not be played, for the report.
std::string What(bool message) {
  return message ? std::string("no sound output played the theme's \"") + kMessageEventId + "\" sound"
                 : std::string("no sound output played a tone");
}

// The sound library's context of the whole program, made at the first sound and never
// destroyed: destroying it unloads the sound backend as soon as its playing threads say
// they are done, while they are still returning through its code (a crash, most often
// at the program's end). Null with `rc` when the library cannot start; it is tried again
// at the next sound.
ca_context* ProgramSoundContext(int& rc) {
  static std::mutex mutex;
  static ca_context* context = nullptr;
  std::lock_guard lock(mutex);
  rc = CA_SUCCESS;
  if (!context && (rc = ca_context_create(&context)) != CA_SUCCESS) context = nullptr;
  return context;
}

// The sounds being played, by their program-wide id, and who waits for each: the
// sound server's thread reports an end only to a player that still waits for it.
std::mutex g_playingMutex;
std::map<uint32_t, TonePlayer*> g_playing;
uint32_t g_lastId = 0;

std::chrono::milliseconds Length(const std::vector<Tone>& tones) {
  return std::chrono::milliseconds(std::accumulate(
      tones.begin(), tones.end(), 0L, [](long sum, const Tone& t) { return sum + std::max(t.ms, 0); }));
}

}  // namespace

TonePlayer::TonePlayer(Report report)
    : m_report(std::move(report)), m_thread([this](std::stop_token stop) { Run(stop); }) {}

TonePlayer::~TonePlayer() {
  m_thread.request_stop();
  m_thread.join();
}

void TonePlayer::PlayTones(const std::vector<Tone>& tones) { Enqueue({false, tones}); }

void TonePlayer::MessageBeep() { Enqueue({true, {}}); }

void TonePlayer::Enqueue(Request request) {
  {
    std::lock_guard lock(m_mutex);
    if (m_waiting.size() >= kMaxWaiting) return;
    m_waiting.push_back(std::move(request));
  }
  m_wake.notify_one();
}

void TonePlayer::WaitUntilPlayed() {
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [this] { return m_waiting.empty() && !m_busy; });
}

bool TonePlayer::WaitIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(m_mutex);
  return m_idle.wait_for(lock, limit, [this] { return m_waiting.empty() && !m_busy; });
}

void TonePlayer::Run(std::stop_token stop) {
  for (;;) {
    Request request;
    {
      std::unique_lock lock(m_mutex);
      if (!m_wake.wait(lock, stop, [this] { return !m_waiting.empty(); })) break;
      request = std::move(m_waiting.front());
      m_waiting.pop_front();
      m_busy = true;
    }
    if (!m_silent) {
      const std::string failure = Sound(request, stop);
      if (!failure.empty() && m_reported.insert(failure).second) {
        m_report("Beeps are silent: " + failure);
      }
      // A tone of our own that does not play means there is no sound output: later
      // sounds are not tried (the sound library complains of each on standard error).
      if (!failure.empty() && !request.message) m_silent = true;
    }
    {
      std::lock_guard lock(m_mutex);
      m_busy = false;
    }
    m_idle.notify_all();
  }
  if (!m_folder.empty()) {
    std::error_code ignored;  // a temporary folder left behind harms nothing
    std::filesystem::remove_all(m_folder, ignored);
  }
}

std::string TonePlayer::Sound(const Request& request, std::stop_token stop) {
  int rc = CA_SUCCESS;
  ca_context* context = ProgramSoundContext(rc);
  if (!context) return CanberraError("the sound library cannot start", rc);
  std::string failure;
  const std::string file = request.message ? std::string() : WaveFileFor(request.tones, failure);
  if (!failure.empty()) return failure;

  ca_proplist* props = nullptr;
  if (rc = ca_proplist_create(&props); rc != CA_SUCCESS) {
    return CanberraError("the sound library cannot describe a sound", rc);
  }
  if (request.message) {
    ca_proplist_sets(props, CA_PROP_EVENT_ID, kMessageEventId);
  } else {
    ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, file.c_str());
    ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
  }
  uint32_t id = 0;
  {
    std::lock_guard playing(g_playingMutex);
    id = ++g_lastId;
    g_playing[id] = this;
    std::lock_guard lock(m_endMutex);
    m_playingId = id;
    m_finished = false;
  }
  rc = ca_context_play_full(context, id, props, &TonePlayer::OnFinished, nullptr);
  ca_proplist_destroy(props);
  if (rc == CA_SUCCESS) {
    std::unique_lock lock(m_endMutex);
    if (!m_ended.wait_for(lock, stop, Length(request.tones) + kEndGrace, [this] { return m_finished; })) {
      lock.unlock();
      ca_context_cancel(context, id);
      failure = stop.stop_requested() ? std::string() : What(request.message) + ": it did not end";
    } else if (m_finishCode != CA_SUCCESS && m_finishCode != CA_ERROR_CANCELED) {
      failure = CanberraError(What(request.message), m_finishCode);
    }
  } else {
    failure = CanberraError(What(request.message), rc);
  }
  // From here on a late end of this sound finds no one waiting for it.
  std::lock_guard playing(g_playingMutex);
  g_playing.erase(id);
  return failure;
}

void TonePlayer::OnFinished(ca_context*, uint32_t id, int code, void*) {
  std::lock_guard playing(g_playingMutex);
  if (const auto it = g_playing.find(id); it != g_playing.end()) it->second->Finished(id, code);
}

void TonePlayer::Finished(uint32_t id, int code) {
  {
    std::lock_guard lock(m_endMutex);
    if (id != m_playingId) return;
    m_finished = true;
    m_finishCode = code;
  }
  m_ended.notify_all();
}

std::string TonePlayer::WaveFileFor(const std::vector<Tone>& tones, std::string& failure) {
  std::vector<int> key;
  for (const Tone& tone : tones) key.insert(key.end(), {tone.hz, tone.ms});
  if (const auto it = m_files.find(key); it != m_files.end()) return it->second;

  if (m_folder.empty()) {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "vigil-tones-XXXXXX").string();
    if (error || !::mkdtemp(pattern.data())) {
      failure = "no private folder for the tone files in " + pattern + ": " +
                (error ? error.message() : std::strerror(errno));
      return {};
    }
    m_folder = pattern;
  }
  const std::string path = m_folder + "/tone" + std::to_string(m_files.size()) + ".wav";
  const std::string wave = WaveFile(RenderTones(tones));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(wave.data(), static_cast<std::streamsize>(wave.size()));
  out.close();
  if (!out) {
    failure = "cannot write " + path;
    return {};
  }
  return m_files[key] = path;
}

}  // namespace vigil
