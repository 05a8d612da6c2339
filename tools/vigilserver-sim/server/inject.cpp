#include "inject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "control_file.h"
#include "inject_events.h"
#include "link/hex_text.h"
#include "link/tcp_client.h"

namespace vigil::sim {

namespace {

// A bound for each exchange with the stand-in, which answers an event at once.
constexpr int kExchangeLimitMs = 30000;
// Limits the rounds, not the events: two named events with --burst 100000 make a list of 200000,
// built in memory before the first is sent.
constexpr int kMaxBurst = 100000;

struct NamedEvent {
  bool alarm = false;
  int area = 0, node = 0, user = 0;
};

// Takes the whole text as a decimal number from `low` to `high`. Empty text fails the `*text`
// test, and "12x" fails because `end` stops at the x. A number too big for long comes back from
// strtol as its limit and fails the range test. `out` changes only on success.
bool Number(const char* text, int low, int high, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!*text || *end || value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "vigilserver-sim inject: %s (see vigilserver-sim --help)\n", problem.c_str());
  return 2;
}

// The control address: --control, else --control-file, else $VIGIL_SIM_CONTROL, else
// the control file in the current folder.
bool FindControl(const std::string& control, const std::string& controlFile, std::string& host,
                 int& port, std::string& error) {
  if (!control.empty()) return ParseHostPort(control, host, port);  // checked with the options
  if (!controlFile.empty()) return ReadControlFile(controlFile, host, port, error);
  // An empty variable counts as unset, but a malformed one is an error and does not fall through
  // to the default file.
  if (const char* env = std::getenv("VIGIL_SIM_CONTROL"); env && *env) {
    if (ParseHostPort(env, host, port)) return true;
    error = std::string("VIGIL_SIM_CONTROL takes HOST:PORT, not ") + env;
    return false;
  }
  return ReadControlFile(kDefaultControlFile, host, port, error);
}

// One connection with one command in flight at a time. Open must succeed before Exchange;
// `m_buffer` carries bytes received past a line's end over to the next call.
class ControlLink {
 public:
  bool Open(const std::string& host, int port, std::string& error) {
    if (m_tcp.Connect(host, static_cast<uint16_t>(port), kExchangeLimitMs)) return true;
    error = "cannot reach the control port " + host + ":" + std::to_string(port) + ": " +
            m_tcp.LastErrorText();
    return false;
  }

  // Sends one command line and gives its answer line; false when the link fails.
  bool Exchange(const std::string& line, std::string& answer, std::string& error) {
    const std::string text = line + "\n";
    if (!m_tcp.SendAll(text.data(), text.size(), kExchangeLimitMs)) {
      error = "the control port closed: " + m_tcp.LastErrorText();
      return false;
    }
    // The buffer is searched before the socket is read, since an answer may come in pieces or
    // together with the one before. If "OK\nOK 5" is held, this call returns "OK" and leaves "OK
    // 5" for the next. The time limit applies to each Receive, not to the whole answer.
    for (;;) {
      const size_t end = m_buffer.find('\n');
      if (end != std::string::npos) {
        answer = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        return true;
      }
      char chunk[4096];
      const long n = m_tcp.Receive(chunk, sizeof chunk, kExchangeLimitMs);
      if (n <= 0) {
        error = n == 0 ? "the control port closed" : "no answer from the control port: " + m_tcp.LastErrorText();
        return false;
      }
      m_buffer.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  TcpClient m_tcp;
  std::string m_buffer;
};

}  // namespace

int RunInject(int argc, char** argv) {
  std::string control, controlFile;
  std::vector<NamedEvent> named;
  std::vector<std::string> inputs;  // INPUT lines of the control port
  int burst = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // `i` is the option's own index: with argc 5 and i 1, three values fit and four do not. Each
    // condition below tests this first, so argv is not read past its end.
    const auto values = [&](int count) { return i + count < argc; };
    if (arg == "--control" || arg == "--control-file") {
      if (!values(1)) return Usage(arg + " needs a value");
      (arg == "--control" ? control : controlFile) = argv[++i];
      std::string host;
      int port = 0;
      // Parsed here only to refuse a bad address with status 2; the result is dropped and
      // FindControl parses the text again.
      if (arg == "--control" && !ParseHostPort(control, host, port)) {
        return Usage("--control takes HOST:PORT, not " + control);
      }
    } else if (arg == "--swipe") {
      NamedEvent e;
      if (!values(3) || !Number(argv[i + 1], 0, 15, e.area) || !Number(argv[i + 2], 1, 254, e.node) ||
          !Number(argv[i + 3], 0, 65535, e.user)) {
        return Usage("--swipe takes AREA (0-15) NODE (1-254) USER (0-65535)");
      }
      named.push_back(e);
      i += 3;
    } else if (arg == "--alarm") {
      NamedEvent e;
      e.alarm = true;
      if (!values(2) || !Number(argv[i + 1], 0, 15, e.area) || !Number(argv[i + 2], 1, 254, e.node)) {
        return Usage("--alarm takes AREA (0-15) NODE (1-254)");
      }
      named.push_back(e);
      i += 2;
    } else if (arg == "--input") {
      int area = 0, node = 0, point = 0, value = 0;
      if (!values(4) || !Number(argv[i + 1], 0, 15, area) || !Number(argv[i + 2], 1, 254, node) ||
          !Number(argv[i + 3], 0, 1023, point) || !Number(argv[i + 4], 0, 3, value)) {
        return Usage("--input takes AREA (0-15) NODE (1-254) POINT (0-1023) VALUE (0-3)");
      }
      inputs.push_back("INPUT " + std::to_string(area) + " " + std::to_string(node) + " " +
                       std::to_string(point) + " " + std::to_string(value));
      i += 4;
    } else if (arg == "--burst") {
      if (!values(1) || !Number(argv[i + 1], 1, kMaxBurst, burst)) {
        return Usage("--burst takes a count from 1 to " + std::to_string(kMaxBurst));
      }
      ++i;
    } else {
      return Usage("unknown option " + arg);
    }
  }
  if (named.empty() && burst == 0 && inputs.empty()) {
    return Usage("name an event or an input: --swipe, --alarm, --burst or --input");
  }

  // A burst repeats the named events; alone it is swipes at node 1 of area 0 by users
  // 1 to N.
  std::vector<NamedEvent> events;
  if (named.empty()) {
    for (int n = 1; n <= burst; ++n) events.push_back({false, 0, 1, n});
  } else {
    // max turns a missing --burst into one round. A swipe and an alarm with --burst 3 give six
    // events, alternating rather than grouped.
    for (int round = 0; round < std::max(burst, 1); ++round) events.insert(events.end(), named.begin(), named.end());
  }

  std::string host, error;
  int port = 0;
  ControlLink link;
  if (!FindControl(control, controlFile, host, port, error) || !link.Open(host, port, error)) {
    std::fprintf(stderr, "vigilserver-sim inject: %s\n", error.c_str());
    return 1;
  }
  // Taken once, so all events of a burst carry the same second, however long the sending takes.
  const std::time_t now = std::time(nullptr);
  std::tm when{};
  localtime_r(&now, &when);
  std::string answer;
  for (const std::string& line : inputs) {
    if (!link.Exchange(line, answer, error)) {
      std::fprintf(stderr, "vigilserver-sim inject: %s\n", error.c_str());
      return 1;
    }
    if (answer != "OK") {
      std::fprintf(stderr, "vigilserver-sim inject: the stand-in refused %s: %s\n", line.c_str(),
                   answer.c_str());
      return 1;
    }
  }
  // Inputs alone must stop here: their last answer is the bare "OK", and substr(3) in the final
  // message would throw on two characters.
  if (events.empty()) {
    std::printf("vigilserver-sim inject: %zu input%s switched\n", inputs.size(),
                inputs.size() == 1 ? "" : "s");
    return 0;
  }
  for (size_t n = 0; n < events.size(); ++n) {
    const NamedEvent& e = events[n];
    const EventRecord record = e.alarm ? AlarmEvent(e.area, e.node, when) : SwipeEvent(e.area, e.node, e.user, when);
    const std::string hex = HexTextFromBytes(reinterpret_cast<const uint8_t*>(&record), sizeof record).substr(2);
    if (!link.Exchange("EVENT " + hex, answer, error)) {
      std::fprintf(stderr, "vigilserver-sim inject: %s after %zu of %zu events\n", error.c_str(), n,
                   events.size());
      return 1;
    }
    // With position 0, rfind is a prefix test. It also ensures the three characters that substr(3)
    // removes below.
    if (answer.rfind("OK ", 0) != 0) {
      std::fprintf(stderr, "vigilserver-sim inject: the stand-in refused event %zu of %zu: %s\n", n + 1,
                   events.size(), answer.c_str());
      return 1;
    }
  }
  std::printf("vigilserver-sim inject: %zu event%s written (%s)\n", events.size(),
              events.size() == 1 ? "" : "s", answer.substr(3).c_str());
  return 0;
}

}  // namespace vigil::sim
