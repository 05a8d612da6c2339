#include "shell/frame/ui/about_dialog.h"

#include "resources/string_table.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/shell_strings.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace vigil {

namespace {
constexpr int kOkIcon = 1032;
}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent, int& engine, int choice, bool mariaDbExists,
                     bool msSqlExists, bool chineseSystem)
    : wxDialog(parent, 1008, "About VigilClientSQL"), m_choice(choice >= 0 && choice <= 2 ? choice : 0) {
  wxString groupText = LoadResString(IDS_ABOUT_GROUP);
  // A mode whose data source is gone: the engine code becomes files, while the radio
  // keeps showing the mode the program was started in.
  if ((engine == 1 || engine == 3) && !mariaDbExists) {
    groupText = "Switch MariaDB Database mode to Filebase Mode";
    engine = 0;
  } else if (engine == 2 && !msSqlExists) {
    groupText = "Switch MSSQL Database mode to Filebase Mode";
    engine = 0;
  }
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, "VigilClientSQL   Version 11.3 20260202"), 0, wxALL, 12);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, groupText);
  group->GetStaticBox()->SetId(IDC_MODE_GROUP);
  const uint32_t labels[3] = {IDS_ABOUT_FILES, IDS_ABOUT_MARIADB, IDS_ABOUT_MSSQL};
  const int ids[3] = {IDC_MODE_FILES, IDC_MODE_MARIADB, IDC_MODE_MSSQL};
  for (int i = 0; i < 3; ++i) {
    m_radios[i] = new wxRadioButton(group->GetStaticBox(), ids[i], LoadResString(labels[i]),
                                    wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    group->Add(m_radios[i], 0, wxALL, 4);
  }
  m_radios[1]->Enable(mariaDbExists);
  m_radios[2]->Enable(msSqlExists);
  m_radios[m_choice]->SetValue(true);
  top->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);

  top->Add(MakeHelpLinkRow(this, MakerManualUrl("VigilClientSQL_Database", chineseSystem),
                           LinkTo(MakerFaqUrl(43, chineseSystem)), VideoPlaylistLink()),
           0, wxALL, 12);
  top->Add(widgets::NewIconButton(this, wxID_OK, "OK", kOkIcon), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  widgets::ClickOnEnter(*this, wxID_OK);
  SetSizerAndFit(top);
  CentreOnScreen();
  // OK takes the checked radio; Escape and the close box cancel, leaving the choice as
  // it came (the dialog has no cancel button for the toolkit's Escape to find).
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    for (int i = 0; i < 3; ++i)
      if (m_radios[i]->GetValue()) m_choice = i;
    EndModal(wxID_OK);
  }, wxID_OK);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && IsModal()) {
      EndModal(wxID_CANCEL);
      return;
    }
    event.Skip();
  });
}

}  // namespace vigil
