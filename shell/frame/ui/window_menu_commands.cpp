#include "shell/frame/ui/window_menu_commands.h"

#include "shell/frame/command_ids.h"

#include <wx/docmdi.h>
#include <wx/docview.h>

namespace vigil {

namespace {

// The document of the active document window, or nullptr.
wxDocument* ActiveDocument(wxDocMDIParentFrame& frame) {
  wxDocManager* manager = frame.GetDocumentManager();
  wxView* view = manager && frame.GetActiveChild() ? manager->GetCurrentView() : nullptr;
  return view ? view->GetDocument() : nullptr;
}

// One more view of `doc` from its own template, in a window of its own.
void OpenAnotherView(wxDocument& doc) {
  wxDocTemplate* kind = doc.GetDocumentTemplate();
  if (!kind) return;
  // The view's first update fills, shows and activates its window.
  if (wxView* view = kind->CreateView(&doc)) view->OnUpdate(nullptr, nullptr);
}

}  // namespace

void BindWindowMenuCommands(wxDocMDIParentFrame& frame) {
  frame.Bind(wxEVT_UPDATE_UI, [&frame](wxUpdateUIEvent& event) { event.Enable(ActiveDocument(frame) != nullptr); },
             ID_WINDOW_NEW);
  frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) {
    if (wxDocument* doc = ActiveDocument(frame)) OpenAnotherView(*doc);
  }, ID_WINDOW_NEW);

  struct Arrangement {
    int command;
    void (*run)(wxDocMDIParentFrame&);
  };
  static const Arrangement kArrangements[] = {
      {ID_WINDOW_CASCADE, [](wxDocMDIParentFrame& f) { f.Cascade(); }},
      {ID_WINDOW_TILE_HORZ, [](wxDocMDIParentFrame& f) { f.Tile(wxHORIZONTAL); }},
      {ID_WINDOW_ARRANGE, [](wxDocMDIParentFrame& f) { f.ArrangeIcons(); }},
  };
  for (const Arrangement& a : kArrangements) {
    frame.Bind(wxEVT_UPDATE_UI, [&frame](wxUpdateUIEvent& event) {
      event.Enable(!wxMDIParentFrame::IsTDI() && frame.GetActiveChild() != nullptr);
    }, a.command);
    frame.Bind(wxEVT_MENU, [&frame, run = a.run](wxCommandEvent&) { run(frame); }, a.command);
  }
}

}  // namespace vigil
