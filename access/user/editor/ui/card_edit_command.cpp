#include "access/user/editor/ui/card_edit_command.h"

#include "resources/string_table.h"
#include "widgets/titled_window.h"

#include <wx/frame.h>
#include <wx/utils.h>

namespace vigil {

CardEditCommand::CardEditCommand(wxFrame& mainFrame, int command, MakeCardEditContextFn makeContext)
    : m_frame(mainFrame), m_makeContext(std::move(makeContext)) {
  m_frame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { Open(); }, command);
  m_frame.Bind(EVT_CARDEDIT_CLOSED, [this](wxCommandEvent&) {
    if (m_pCardEdit) m_pCardEdit->Destroy();
    m_pCardEdit = nullptr;
    if (m_closed) m_closed();
  });
}

CardEditCommand::~CardEditCommand() {
  if (m_pCardEdit) m_pCardEdit->Destroy();
}

namespace {

bool EditorTitleShown() { return widgets::LiveWindowTitled(LoadResString(CCardEdit::IDS_TITLE)) != nullptr; }

}  // namespace

CCardEdit* CardEditCommand::OpenEditor() const { return EditorTitleShown() ? m_pCardEdit.get() : nullptr; }

void CardEditCommand::Open() {
  // A window with the editor's title means the editor is open: the one this command
  // opened comes to the front; a window of that title that it did not open is left
  // where it is, and no second editor opens.
  if (EditorTitleShown()) {
    if (CCardEdit* open = m_pCardEdit) {
      if (open->IsIconized()) open->Iconize(false);
      open->Show();
      open->Raise();
    }
    return;
  }
  wxBusyCursor wait;
  m_pCardEdit = new CCardEdit(m_makeContext());
  m_pCardEdit->Show();
}

}  // namespace vigil
