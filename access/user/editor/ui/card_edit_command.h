#pragma once
// The main window's user and card editor command: opens the editor at most once (while
// a window has the editor's title, the editor this command opened is brought to the
// front instead, and nothing is when it did not open that window) and destroys it when
// it sends EVT_CARDEDIT_CLOSED.
#include "access/user/editor/ui/card_edit.h"

#include <wx/weakref.h>

#include <functional>

class wxFrame;

namespace vigil {

// Builds the editor's context when it opens (the operator and his rights may have
// changed since the last time).
using MakeCardEditContextFn = std::function<CardEditContext()>;

class CardEditCommand {
 public:
  // Binds `command` and the editor's close event on `mainFrame`, which outlives this
  // object.
  CardEditCommand(wxFrame& mainFrame, int command, MakeCardEditContextFn makeContext);
  ~CardEditCommand();
  CardEditCommand(const CardEditCommand&) = delete;
  CardEditCommand& operator=(const CardEditCommand&) = delete;

  void Open();
  // Runs `closed` after the close event has destroyed the editor.
  void SetClosedHook(std::function<void()> closed) { m_closed = std::move(closed); }
  CCardEdit* Editor() const { return m_pCardEdit; }
  // The editor this command opened, while a top-level window has the editor's title
  // (the editor is open); null otherwise.
  CCardEdit* OpenEditor() const;

 private:
  wxFrame& m_frame;
  MakeCardEditContextFn m_makeContext;
  std::function<void()> m_closed;
  wxWeakRef<CCardEdit> m_pCardEdit;
};

}  // namespace vigil
