/*
 * Builds one window of sample widgets in three rows: buttons, coloured statics with a link, then a
 * list beside a picture preview. The constructor does the building, placing each widget in a sizer
 * row and adding it to m_widgets in creation order. The widgets are created under the panel, which
 * deletes them as its children, so the frame's pointers own nothing.
 */
#include "gallery_frame.h"

#include <wx/panel.h>
#include <wx/sizer.h>

namespace vigil::gallery {

using namespace vigil::widgets;

// An empty `icon` skips SetIconImage and leaves a caption-only button; an empty `text` with an
// icon gives the opposite.
COXBitmapButton* GalleryFrame::AddButton(wxWindow* parent, wxSizer* sizer, const wxString& text,
                                         const wxString& icon, const wxSize& size) {
  auto* button = new COXBitmapButton(parent, wxID_ANY, text, wxDefaultPosition, size);
  if (!icon.empty()) button->SetIconImage(icon);
  button->EnableTipControl(true);
  sizer->Add(button, 0, wxALL, 4);
  m_widgets.push_back(button);
  return button;
}

GalleryFrame::GalleryFrame(const wxString& picture)
    : wxFrame(nullptr, wxID_ANY, "Widget gallery", wxDefaultPosition, wxSize(640, 420)) {
  auto* panel = new wxPanel(this);
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_ok = AddButton(panel, buttons, "OK\nSave and close", "ok", wxSize(100, 50));
  AddButton(panel, buttons, "E&xit", "exit", wxSize(100, 50));
  m_disabled = AddButton(panel, buttons, "Folder", "folder", wxSize(100, 50));
  m_disabled->SetButtonEnabled(false);
  AddButton(panel, buttons, "Caption only", wxString(), wxSize(100, 50));
  AddButton(panel, buttons, wxString(), "folder", wxSize(50, 50));
  COXBitmapButton* fitted = AddButton(panel, buttons, "Fitted", "ok", wxDefaultSize);
  fitted->SizeToContent();
  top->Add(buttons);

  auto* statics = new wxBoxSizer(wxHORIZONTAL);
  m_caption = new COXStatic;
  m_caption->Create("Card holder", SS_LEFT, wxRect(0, 0, 160, 24), panel, wxID_ANY);
  m_caption->SetForegroundColor(wxColour(200, 0, 0), false);
  wxFont heavier;
  // The current font is read first so that only slant and weight change. Adding 200 turns a normal
  // 400 into 600, and the cap holds an 800 at 900.
  m_caption->QueryTextFont(&heavier);
  heavier.SetStyle(wxFONTSTYLE_ITALIC);
  heavier.SetNumericWeight(std::min(heavier.GetNumericWeight() + 200, 900));
  m_caption->CreateTextFont(&heavier, true);
  statics->Add(m_caption, 0, wxALL, 4);
  m_widgets.push_back(m_caption);
  const wxColour weekday[] = {wxColour(200, 0, 0), wxColour(0, 0, 0), wxColour(0, 200, 0)};
  const char* days[] = {"Sun", "Mon", "Sat"};
  // One index pairs both arrays (Sun red, Mon black, Sat green), so they must keep the same length
  // and order.
  for (int i = 0; i < 3; ++i) {
    auto* day = new COXStatic;
    day->Create(days[i], SS_CENTER, wxRect(0, 0, 48, 24), panel, wxID_ANY);
    day->SetForegroundColor(weekday[i], true);
    statics->Add(day, 0, wxALL, 4);
    m_widgets.push_back(day);
  }
  m_link = new COXStaticHyperLink;
  m_link->Create("https://example.org/upgrade", SS_LEFT, wxRect(0, 0, 240, 24), panel, wxID_ANY);
  statics->Add(m_link, 0, wxALL, 4);
  m_widgets.push_back(m_link);
  top->Add(statics);

  auto* lower = new wxBoxSizer(wxHORIZONTAL);
  m_list = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxSize(360, 200), wxLC_REPORT);
  m_list->AppendColumn("Name", wxLIST_FORMAT_LEFT, 90);
  m_list->AppendColumn("Card", wxLIST_FORMAT_RIGHT, 80);
  m_list->AppendColumn("Department", wxLIST_FORMAT_LEFT, 120);
  const char* rows[][3] = {
      {"Chen Mei-ling of the night shift", "4294967295", "Facilities and building services"},
      {"Lin", "1024", "IT"},
      {"Wang Hsiao-ming", "77", "Security"},
  };
  for (long i = 0; i < 3; ++i) {
    // The row has to exist before SetItem can fill its columns 1 and 2.
    m_list->InsertItem(i, rows[i][0]);
    m_list->SetItem(i, 1, rows[i][1]);
    m_list->SetItem(i, 2, rows[i][2]);
  }
  m_itemTip.HookListControl(m_list);
  lower->Add(m_list, 0, wxALL, 4);
  m_widgets.push_back(m_list);

  m_preview = new CPreviewPanel(panel, &m_drawer);
  m_preview->OnFileNameChange(picture);
  lower->Add(m_preview, 0, wxALL, 4);
  m_widgets.push_back(m_preview);
  top->Add(lower);

  panel->SetSizer(top);
  // Comes last because it fits the frame to the finished sizer, replacing the 640 by 420 given to
  // wxFrame, and makes that the minimum size.
  top->SetSizeHints(this);
}

// Runs before m_itemTip is destroyed and before the wxFrame base deletes the list.
GalleryFrame::~GalleryFrame() {
  // The hook leaves the list before the list goes.
  m_itemTip.DetachWindow();
}

}  // namespace vigil::gallery
