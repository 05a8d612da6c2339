#pragma once
// The few GTK 3, GDK and GLib functions the clipboard uses, looked up in the toolkit
// library loaded by name at run time (nothing links against it). The declarations
// follow the toolkit's C interface; its handles stay opaque here.
#include <cstdint>

namespace vigil::gtk {

using gboolean = int;
using gpointer = void*;
struct GdkAtomTag;
using GdkAtom = GdkAtomTag*;
struct GdkDisplay;
struct GtkClipboard;
struct GtkSelectionData;
struct GtkTargetEntry;
struct GMainLoop;
struct GMainContext;
using GSourceFunc = gboolean (*)(gpointer);

struct Symbols {
  void (*gtk_disable_setlocale)();
  gboolean (*gtk_init_check)(int*, char***);
  GdkDisplay* (*gdk_display_get_default)();
  GdkAtom (*gdk_atom_intern)(const char*, gboolean);
  GtkClipboard* (*gtk_clipboard_get)(GdkAtom);
  void (*gtk_clipboard_set_text)(GtkClipboard*, const char*, int);
  void (*gtk_clipboard_set_can_store)(GtkClipboard*, const GtkTargetEntry*, int);
  void (*gtk_clipboard_store)(GtkClipboard*);
  GtkSelectionData* (*gtk_clipboard_wait_for_contents)(GtkClipboard*, GdkAtom);
  char* (*gtk_clipboard_wait_for_text)(GtkClipboard*);
  const unsigned char* (*gtk_selection_data_get_data)(const GtkSelectionData*);
  int (*gtk_selection_data_get_length)(const GtkSelectionData*);
  void (*gtk_selection_data_free)(GtkSelectionData*);
  void (*g_free)(gpointer);
  GMainLoop* (*g_main_loop_new)(GMainContext*, gboolean);
  void (*g_main_loop_run)(GMainLoop*);
  gboolean (*g_main_context_acquire)(GMainContext*);
  void (*g_main_context_release)(GMainContext*);
  unsigned (*g_idle_add)(GSourceFunc, gpointer);
};

// The toolkit's functions, loaded once; null when the library or one of the functions
// is missing. `alreadyLoaded` tells whether the process had the library before.
const Symbols* LoadSymbols(bool* alreadyLoaded);

}  // namespace vigil::gtk
