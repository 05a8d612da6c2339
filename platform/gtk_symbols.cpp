/*
 * Opens the GTK 3 library at run time and fills one table of function pointers from it.
 * LoadSymbols does the work on its first call, and FindAll looks up the names through Find. The
 * outcome is kept in statics, so later calls, from whichever thread, get the same table or the
 * same null.
 */
#include "platform/gtk_symbols.h"

#include <dlfcn.h>

#include <mutex>

namespace vigil::gtk {

namespace {

constexpr const char* kLibrary = "libgtk-3.so.0";

// Looks up `name` in `library` (and the libraries it depends on) into `slot`.
template <typename Fn>
bool Find(void* library, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(dlsym(library, name));
  return slot != nullptr;
}

bool FindAll(void* library, Symbols& s) {
  // The chain stops at the first name that is not found and leaves the slots after it null, so a
  // partly filled table must not reach a caller.
  return Find(library, "gtk_disable_setlocale", s.gtk_disable_setlocale) &&
         Find(library, "gtk_init_check", s.gtk_init_check) &&
         Find(library, "gdk_display_get_default", s.gdk_display_get_default) &&
         Find(library, "gdk_atom_intern", s.gdk_atom_intern) &&
         Find(library, "gtk_clipboard_get", s.gtk_clipboard_get) &&
         Find(library, "gtk_clipboard_set_text", s.gtk_clipboard_set_text) &&
         Find(library, "gtk_clipboard_set_can_store", s.gtk_clipboard_set_can_store) &&
         Find(library, "gtk_clipboard_store", s.gtk_clipboard_store) &&
         Find(library, "gtk_clipboard_wait_for_contents", s.gtk_clipboard_wait_for_contents) &&
         Find(library, "gtk_clipboard_wait_for_text", s.gtk_clipboard_wait_for_text) &&
         Find(library, "gtk_selection_data_get_data", s.gtk_selection_data_get_data) &&
         Find(library, "gtk_selection_data_get_length", s.gtk_selection_data_get_length) &&
         Find(library, "gtk_selection_data_free", s.gtk_selection_data_free) &&
         Find(library, "g_free", s.g_free) &&
         Find(library, "g_main_loop_new", s.g_main_loop_new) &&
         Find(library, "g_main_loop_run", s.g_main_loop_run) &&
         Find(library, "g_main_context_acquire", s.g_main_context_acquire) &&
         Find(library, "g_main_context_release", s.g_main_context_release) &&
         Find(library, "g_idle_add", s.g_idle_add);
}

}  // namespace

const Symbols* LoadSymbols(bool* alreadyLoaded) {
  static std::once_flag once;
  static bool wasLoaded = false;
  static Symbols symbols{};
  static bool found = false;
  std::call_once(once, [] {
    // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in the process.
    // This must come before the real load, which would make the answer true every time.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD);
    wasLoaded = library != nullptr;
    if (!library) library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    // The toolkit cannot be unloaded once started: the handle is kept for good.
    found = library && FindAll(library, symbols);
  });
  // Later calls report what the first one found, even though the library is loaded by then.
  if (alreadyLoaded) *alreadyLoaded = wasLoaded;
  return found ? &symbols : nullptr;
}

}  // namespace vigil::gtk
