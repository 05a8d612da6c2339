#pragma once
// A value that the code using it reads at the step that needs it: the server's user
// count, an operator's right, a setting, the data folder. A window that is handed one
// keeps no copy from its opening: each call asks the value's owner again, so that a
// reconnect, a login, the access table or the system parameters that change it are seen
// by the next command. A fixed value (as tests and one-off callers give) is also taken.
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace vigil {

template <class T>
class CurrentValue {
 public:
  // None: the value type's default.
  CurrentValue() = default;
  CurrentValue(T fixed) : m_ask([fixed = std::move(fixed)] { return fixed; }) {}
  // `ask` is called at each read.
  template <class F>
    requires(std::is_invocable_r_v<T, const F&> && !std::same_as<std::decay_t<F>, T>)
  CurrentValue(F ask) : m_ask(std::move(ask)) {}

  T operator()() const { return m_ask ? m_ask() : T{}; }

 private:
  std::function<T()> m_ask;
};

}  // namespace vigil
