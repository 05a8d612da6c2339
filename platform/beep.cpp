/*
 * Forwards each sound request to the installed sink, or to a tone player built on first use when
 * none is installed.
 */
#include "platform/beep.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/tone_player.h"

namespace vigil {

namespace {

std::atomic<BeepSink*> g_sink{nullptr};

BeepSink& DefaultPlayer() {
  static TonePlayer player([](const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
  });
  return player;
}

BeepSink& CurrentSink() {
  // Loaded once, so that a concurrent SetBeepSink cannot turn the pointer null between the test
  // and the dereference.
  BeepSink* sink = g_sink.load();
  return sink ? *sink : DefaultPlayer();
}

}  // namespace

BeepSink* SetBeepSink(BeepSink* sink) { return g_sink.exchange(sink); }

void Beep(int hertz, int ms) { CurrentSink().PlayTones({{hertz, ms}}); }

void PlayTones(const std::vector<Tone>& tones) { CurrentSink().PlayTones(tones); }

void MessageBeep() { CurrentSink().MessageBeep(); }

void WaitForSounds() { CurrentSink().WaitUntilPlayed(); }

}  // namespace vigil
