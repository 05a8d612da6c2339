#include "access/user/editor/ui/card_edit_command.h"

#include "resources/string_table.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

namespace vigil {

CardEditCommand::CardEditCommand(wxFrame& mainFrame, int command, MakeCardEditContextFn makeContext)
    : m_frame(mainFrame), m_makeContext(std::move(makeContext)) {
  m_frame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { Open(); }, command);
  m_frame.Bind(EVT_CARDEDIT_CLOSED, [this](wxCommandEvent&) {
    if (m_pCardEdit) m_pCardEdit->Destroy();
    m_pCardEdit = nullptr;
  });
}

CardEditCommand::~CardEditCommand() {
  if (m_pCardEdit) m_pCardEdit->Destroy();
}

void CardEditCommand::Open() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* open = wxDynamicCast(window, wxTopLevelWindow);
    if (!open || open->GetLabel() != LoadResString(CCardEdit::IDS_TITLE) || open->IsBeingDeleted() ||
        (wxTheApp && wxTheApp->IsScheduledForDestruction(open)))
      continue;
    if (open->IsIconized()) open->Iconize(false);
    open->Show();
    open->Raise();
    return;
  }
  wxBusyCursor wait;
  m_pCardEdit = new CCardEdit(m_makeContext());
  m_pCardEdit->Show();
}

}  // namespace vigil
