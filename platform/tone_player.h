#pragma once
// The program's beep sink. A thread of its own plays the sounds one after another
// through the desktop's sound server (libcanberra): each tone sequence is rendered once
// as a WAVE file in a private temporary folder, which goes with the player; the message
// sound is the sound theme's window bell. Each sound is waited for before the next, so
// the order of the calls is the order heard. When a sound cannot be played (no sound
// server or device, a missing theme sound, no writable temporary folder) the reason is
// reported once, never in a dialog; after a tone failed the player stays silent.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/beep.h"

struct ca_context;

namespace vigil {

class TonePlayer : public BeepSink {
 public:
  // Where the one report of a silent player goes.
  using Report = std::function<void(const std::string& text)>;

  // Sounds waiting beyond this many are dropped: a loop that beeps for every item of a
  // long list is not heard for minutes after it ended.
  static constexpr size_t kMaxWaiting = 32;

  explicit TonePlayer(Report report);
  ~TonePlayer() override;
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  void PlayTones(const std::vector<Tone>& tones) override;
  void MessageBeep() override;
  // Each sound ends or is given up within its length and a grace period, so this wait
  // ends too.
  void WaitUntilPlayed() override;

  // Waits until every sound asked for so far has ended (or failed); false when `limit`
  // passed first.
  bool WaitIdle(std::chrono::milliseconds limit);

 private:
  struct Request {
    bool message = false;
    std::vector<Tone> tones;
  };

  void Enqueue(Request request);
  void Run(std::stop_token stop);
  // Plays one request and waits for its end; the reason when it could not be played.
  std::string Sound(const Request& request, std::stop_token stop);
  // The WAVE file of `tones`, written at its first use; empty with `failure` set when it
  // cannot be written.
  std::string WaveFileFor(const std::vector<Tone>& tones, std::string& failure);
  // Called by the sound server's thread when sound `id` ended.
  static void OnFinished(ca_context* context, uint32_t id, int code, void* unused);
  void Finished(uint32_t id, int code);

  Report m_report;
  // Player thread only.
  std::set<std::string> m_reported;  // the reasons reported so far
  bool m_silent = false;

  std::mutex m_mutex;
  std::condition_variable_any m_wake;  // a request is waiting
  std::condition_variable m_idle;      // the player finished a request
  std::deque<Request> m_waiting;
  bool m_busy = false;

  // The player thread's tone files.
  std::string m_folder;  // empty until the first tone file
  std::map<std::vector<int>, std::string> m_files;

  // The end of the sound being played, reported by the sound server's thread.
  std::mutex m_endMutex;
  std::condition_variable_any m_ended;
  uint32_t m_playingId = 0;
  bool m_finished = false;
  int m_finishCode = 0;

  std::jthread m_thread;  // last: it starts with every other member ready
};

}  // namespace vigil
