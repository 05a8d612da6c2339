#include "platform/choice_activation.h"

#include <wx/choice.h>

#include <dlfcn.h>

#include <utility>

namespace vigil {

namespace {

// The GTK 3 functions used, from the toolkit the program runs on (wxWidgets has loaded
// it), looked up by name so that nothing includes its headers.
using PopupAccessibleFn = void* (*)(void* comboBox);
using AccessibleWidgetFn = void* (*)(void* accessible);
using ConnectFn = unsigned long (*)(void* instance, const char* signal, void (*handler)(),
                                    void* data, void (*destroy)(void*, void*), int flags);
using GType = unsigned long;
using SignalLookupFn = unsigned (*)(const char* name, GType type);

// The type of a GObject: the first member of its class, to which the object's first
// member points.
GType TypeOf(void* object) { return **static_cast<GType**>(object); }

template <typename Fn>
Fn Symbol(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

// The drop-down list of a GTK combo box is a tree menu whose "menu-activate" signal
// (menu, path of the row, data) comes for every entry chosen; the combo box's own
// handler, connected first, has made the entry the active one by then.
void Activated(void*, const char*, void* data) { (*static_cast<std::function<void()>*>(data))(); }

void Forget(void* data, void*) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void OnEveryChoiceActivation(wxChoice& choice, std::function<void()> chosen) {
  static const auto popupAccessible = Symbol<PopupAccessibleFn>("gtk_combo_box_get_popup_accessible");
  static const auto accessibleWidget = Symbol<AccessibleWidgetFn>("gtk_accessible_get_widget");
  static const auto connect = Symbol<ConnectFn>("g_signal_connect_data");
  static const auto signalLookup = Symbol<SignalLookupFn>("g_signal_lookup");
  if (!popupAccessible || !accessibleWidget || !connect || !signalLookup) return;
  void* accessible = popupAccessible(choice.GetHandle());
  void* menu = accessible ? accessibleWidget(accessible) : nullptr;
  // A list shown as a plain list (a theme's choice) has no such signal.
  if (!menu || signalLookup("menu-activate", TypeOf(menu)) == 0) return;
  auto* data = new std::function<void()>(std::move(chosen));
  if (connect(menu, "menu-activate", reinterpret_cast<void (*)()>(&Activated), data, &Forget, 0) == 0)
    delete data;
}

}  // namespace vigil
