// getaddrinfo of the test program: records the name, applies an alias and hands the
// call on to the C library's own function.
#include "resolver_spy.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <netdb.h>

namespace vigil::test::resolver_spy {
namespace {

// Puts a getaddrinfo of the program's own ahead of the C library's, so lookups can be observed and
// redirected. The override and the three control functions share one State, and each takes its
// lock before touching it. A lookup records the name, picks its alias if there is one, and calls
// the real function once the lock is released.
struct State {
  std::mutex lock;
  std::map<std::string, std::string> aliases;
  std::vector<std::string> asked;
};

State& Spy() {
  static State state;
  return state;
}

}  // namespace

void SetAlias(const std::string& name, const std::string& target) {
  std::lock_guard guard(Spy().lock);
  Spy().aliases[name] = target;
}

void Reset() {
  std::lock_guard guard(Spy().lock);
  Spy().aliases.clear();
  Spy().asked.clear();
}

std::vector<std::string> NamesAsked() {
  std::lock_guard guard(Spy().lock);
  return Spy().asked;
}

}  // namespace vigil::test::resolver_spy

extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* hints,
                           addrinfo** result) {
  using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  // RTLD_NEXT finds the definition after this one in the search order; calling getaddrinfo by name
  // would recurse.
  static const auto next = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  if (!next) return EAI_SYSTEM;
  // A copy, so a Reset on another thread cannot invalidate the alias during the lookup.
  std::string lookedUp = name ? name : "";
  {
    auto& spy = vigil::test::resolver_spy::Spy();
    std::lock_guard guard(spy.lock);
    if (name) {
      // The name is recorded as the caller gave it, not as its alias.
      spy.asked.push_back(name);
      const auto alias = spy.aliases.find(name);
      if (alias != spy.aliases.end()) lookedUp = alias->second;
    }
  }
  // A null name stays null, because getaddrinfo treats it differently from an empty one.
  return next(name ? lookedUp.c_str() : nullptr, service, hints, result);
}
