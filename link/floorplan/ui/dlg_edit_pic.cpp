/*
 * Builds the dialog that edits a floor plan's objects and runs its commands. Values travel one way
 * from the controls through ReadForm and ApplyForm into a CPopIORec, and the other way through
 * FormFromObject and ShowForm back into the controls. Row i of the list box stands for
 * m_doc.Objects()[i], so adding, updating and deleting change both sides together. These edits
 * reach the document at once, while a newly chosen background picture stays in m_strPicture for
 * the caller to fetch.
 */
#include "link/floorplan/ui/dlg_edit_pic.h"

#include "link/floorplan/ui/edit_pic_labels.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "link/floorplan/ui/client_doc.h"
#include "platform/message_box.h"
#include "shell/frame/ui/maker_links.h"
#include "widgets/preview_file_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vigil {

namespace {

// Side of the square preview in pixels; pictures are stretched to it whatever their proportions.
constexpr int kPreviewSize = 64;
// Seeds the three colour fields with "192" each when the dialog opens without an object to show.
const wxColour kDefaultTextColour(192, 192, 192);

wxChoice* MakeChoice(wxWindow* parent, int id, const std::vector<wxString>& items) {
  auto* choice = new wxChoice(parent, id);
  for (const wxString& item : items) choice->Append(item);
  return choice;
}

}  // namespace

// The symbol list is read in the initialiser list because the symbol choice is filled from it
// while the controls are being built. Everything is created first, then the handlers are bound,
// and only then is the form filled, since ShowForm touches nearly every control.
CDlgEditPic::CDlgEditPic(wxWindow* parent, CClientDoc& doc, const wxString& pictureFolder, bool chineseSystem)
    : wxDialog(parent, wxID_ANY, LoadResString(IDS_EDITPIC_CAPTION)),
      m_doc(doc),
      m_pictureFolder(pictureFolder),
      m_strPicture(doc.m_content.picture),
      m_symbols(ReadSymbolList(pictureFolder)) {
  auto* grid = new wxFlexGridSizer(4, wxSize(8, 6));
  // Fills two cells of the four-column grid, so two caption and control pairs share a row. The
  // member is assigned inside the argument, so it is set before the control is added.
  auto label = [this, grid](uint32_t text, wxWindow* control) {
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(text)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
  };
  auto edit = [this](int id, int width = 80) {
    return new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
  };
  std::vector<wxString> areas;
  // Entries run from Area00 to Area15, and ReadForm passes the selected index on as the area, so
  // the order must stay.
  for (int a = 0; a < 16; ++a) areas.push_back(wxString::Format("Area%02d", a));
  label(IDS_EDITPIC_AREA, m_area = MakeChoice(this, IDC_AREA, areas));
  label(IDS_EDITPIC_NODE, m_node = edit(IDC_NODE));
  label(IDS_EDITPIC_POINT, m_point = edit(IDC_POINT));
  label(IDS_EDITPIC_TYPE, m_kind = MakeChoice(this, IDC_KIND, PlanKindNames()));
  // Left empty here; FillSubKinds fills it as soon as ShowForm knows the kind.
  label(IDS_EDITPIC_SUB_TYPE, m_subKind = new wxChoice(this, IDC_SUB_KIND));
  label(IDS_EDITPIC_SYMBOL, m_symbol = MakeChoice(this, IDC_SYMBOL, m_symbols));
  label(IDS_EDITPIC_LETTER, m_letter = MakeChoice(this, IDC_LETTER, PlanSymbolLetters()));
  label(IDS_EDITPIC_SIZE, m_size = MakeChoice(this, IDC_SIZE, PlanSymbolSizes()));
  label(IDS_EDITPIC_SYMBOL_X, m_symbolX = edit(IDC_SYMBOL_X));
  label(IDS_EDITPIC_SYMBOL_Y, m_symbolY = edit(IDC_SYMBOL_Y));
  label(IDS_EDITPIC_TEXT_X, m_labelX = edit(IDC_LABEL_X));
  label(IDS_EDITPIC_TEXT_Y, m_labelY = edit(IDC_LABEL_Y));
  label(IDS_EDITPIC_TEXT, m_label = edit(IDC_LABEL, 200));
  label(IDS_EDITPIC_NOTE, m_note = edit(IDC_NOTE, 200));
  m_label->SetMaxLength(40);
  m_note->SetMaxLength(40);
  label(IDS_EDITPIC_SCALE, m_scale = edit(IDC_SCALE));
  label(IDS_EDITPIC_OFFSET, m_offset = edit(IDC_OFFSET));
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_EDITPIC_FORMULA)), 0, wxALIGN_CENTER_VERTICAL);
  auto* directions = new wxBoxSizer(wxHORIZONTAL);
  // wxRB_GROUP opens a new group, and the two radio buttons created next without the flag join it.
  // Creating another radio button between them, or giving one the flag, would break the mutual
  // exclusion.
  directions->Add(m_horizontal = new wxRadioButton(this, IDC_HORIZONTAL, LoadResString(IDS_EDITPIC_HORIZONTAL),
                                                   wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
  directions->Add(m_vertical = new wxRadioButton(this, IDC_VERTICAL, LoadResString(IDS_EDITPIC_VERTICAL)), 0, wxLEFT, 8);
  m_noDirection = new wxRadioButton(this, wxID_ANY, wxEmptyString);
  m_noDirection->Hide();
  grid->Add(directions);
  auto* colours = new wxBoxSizer(wxHORIZONTAL);
  colours->Add(m_red = edit(IDC_RED, 50));
  colours->Add(m_green = edit(IDC_GREEN, 50), 0, wxLEFT, 4);
  colours->Add(m_blue = edit(IDC_BLUE, 50), 0, wxLEFT, 4);
  colours->Add(m_colour = new wxButton(this, IDC_COLOUR, wxEmptyString, wxDefaultPosition, wxSize(40, -1)), 0,
               wxLEFT, 4);
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_EDITPIC_RGB)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(colours);

  auto* pictureRow = new wxBoxSizer(wxHORIZONTAL);
  pictureRow->Add(m_picture = new wxStaticText(this, IDC_PICTURE, m_strPicture), 1, wxALIGN_CENTER_VERTICAL);
  pictureRow->Add(new wxButton(this, IDC_BROWSE, LoadResString(IDS_EDITPIC_BROWSE)), 0, wxLEFT, 8);

  // The blank bitmap gives the control its full size before the sizers are fitted; ShowPreview
  // replaces the content.
  m_preview = new wxStaticBitmap(this, IDC_PREVIEW, wxBitmap(kPreviewSize, kPreviewSize));
  m_objects = new wxListBox(this, IDC_OBJECTS, wxDefaultPosition, wxSize(640, 160));
  // With a fixed-pitch font, equal character positions line up from row to row.
  m_objects->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, IDC_ADD, LoadResString(IDS_LABEL_NEW)));
  buttons->Add(m_update = new wxButton(this, IDC_UPDATE, LoadResString(IDS_LABEL_UPDATE)), 0, wxLEFT, 8);
  buttons->Add(m_delete = new wxButton(this, IDC_DELETE, LoadResString(IDS_LABEL_DELETE)), 0, wxLEFT, 8);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, IDC_EXIT, LoadResString(IDS_LABEL_EXIT)));

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(grid, 1, wxALL, 8);
  top->Add(m_preview, 0, wxALL, 8);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(pictureRow, 0, wxEXPAND | wxALL, 8);
  sizer->Add(top, 0, wxEXPAND);
  sizer->Add(m_objects, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
  sizer->Add(MakeHelpLinkRow(this, MakerManualUrl("VigilClientSQL_Graphic Animation Software", chineseSystem),
                             LinkTo(MakerFaqUrl(70, chineseSystem)), VideoPlaylistLink()),
             0, wxALL, 8);
  SetSizerAndFit(sizer);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddObject(); }, IDC_ADD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UpdateObject(); }, IDC_UPDATE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteObject(); }, IDC_DELETE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColour(); }, IDC_COLOUR);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Exit(); }, IDC_EXIT);
  // With nothing selected GetSelection gives -1, which SelectObject ignores.
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { SelectObject(m_objects->GetSelection()); }, IDC_OBJECTS);
  // Another kind lists its sub-kinds with the shown object's own selected, as the object
  // holds it now (an update may have changed it), whatever the list showed before; the
  // kind chosen again leaves the list as it is.
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (m_kind->GetSelection() != m_nSubKindsOf)
      FillSubKinds(m_kind->GetSelection(), m_shown ? int{m_shown->m_nSubKind} : 0);
  }, IDC_KIND);
  // These three choices together make up the preview's file name, so a change in one of them loads
  // the picture again.
  for (const int id : {int(IDC_SYMBOL), int(IDC_LETTER), int(IDC_SIZE)})
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowPreview(); }, id);

  // The form starts with the defaults of a new object in the colour button's colour.
  PlanObjectForm defaults;
  // An empty direction makes ShowForm set the hidden radio button, so neither visible one starts
  // out chosen.
  defaults.vertical.reset();
  defaults.red = wxString::Format("%d", kDefaultTextColour.Red());
  defaults.green = wxString::Format("%d", kDefaultTextColour.Green());
  defaults.blue = wxString::Format("%d", kDefaultTextColour.Blue());
  ShowForm(defaults);
  for (auto& object : m_doc.Objects()) m_objects->Append(ObjectListLine(*object));
  // The first object appears in the form, but its row is not selected. Update and Delete therefore
  // stay disabled until a row is picked.
  if (!m_doc.Objects().empty()) ShowObject(*m_doc.Objects().front());
  RefreshButtons();
}

// Copies the controls as they stand, without checks: numbers remain text, and a choice with
// nothing selected gives -1. Checking is left to ApplyForm and CheckTypedValues.
PlanObjectForm CDlgEditPic::ReadForm() const {
  PlanObjectForm f;
  f.area = m_area->GetSelection();
  f.node = m_node->GetValue();
  f.point = m_point->GetValue();
  f.kind = m_kind->GetSelection();
  f.subKind = m_subKind->GetSelection();
  f.symbol = m_symbol->GetSelection();
  f.letter = m_letter->GetSelection();
  f.size = m_size->GetSelection();
  f.symbolX = m_symbolX->GetValue();
  f.symbolY = m_symbolY->GetValue();
  f.labelX = m_labelX->GetValue();
  f.labelY = m_labelY->GetValue();
  f.label = m_label->GetValue();
  f.note = m_note->GetValue();
  f.scale = m_scale->GetValue();
  f.offset = m_offset->GetValue();
  // While the hidden button is set neither of these lines assigns, and `vertical` keeps the value
  // a PlanObjectForm starts with.
  if (m_horizontal->GetValue()) f.vertical = false;
  if (m_vertical->GetValue()) f.vertical = true;
  f.red = m_red->GetValue();
  f.green = m_green->GetValue();
  f.blue = m_blue->GetValue();
  return f;
}

// Uses ChangeValue and SetSelection, which send no events, so filling the form does not set off
// the handlers bound in the constructor. That is why the sub-kinds and the preview are refreshed
// by direct calls.
void CDlgEditPic::ShowForm(const PlanObjectForm& f) {
  m_area->SetSelection(f.area);
  m_node->ChangeValue(f.node);
  m_point->ChangeValue(f.point);
  m_kind->SetSelection(f.kind);
  FillSubKinds(f.kind, f.subKind);
  // An index past the end falls back to the first entry: with 5 symbols, 7 becomes 0. The cast to
  // int keeps the comparison signed, so -1 passes through and selects nothing.
  m_symbol->SetSelection(f.symbol < int(m_symbols.size()) ? f.symbol : 0);
  m_letter->SetSelection(f.letter < int(PlanSymbolLetters().size()) ? f.letter : 0);
  m_size->SetSelection(f.size < int(PlanSymbolSizes().size()) ? f.size : 0);
  m_symbolX->ChangeValue(f.symbolX);
  m_symbolY->ChangeValue(f.symbolY);
  m_labelX->ChangeValue(f.labelX);
  m_labelY->ChangeValue(f.labelY);
  m_label->ChangeValue(f.label);
  m_note->ChangeValue(f.note);
  m_scale->ChangeValue(f.scale);
  m_offset->ChangeValue(f.offset);
  (f.vertical ? (*f.vertical ? m_vertical : m_horizontal) : m_noDirection)->SetValue(true);
  m_red->ChangeValue(f.red);
  m_green->ChangeValue(f.green);
  m_blue->ChangeValue(f.blue);
  long r = 0, g = 0, b = 0;
  // The button takes the colour only if all three texts are whole numbers; otherwise it keeps the
  // colour it had.
  if (f.red.ToLong(&r) && f.green.ToLong(&g) && f.blue.ToLong(&b)) m_colour->SetBackgroundColour(wxColour(r, g, b));
  // Comes after the symbol, letter and size are set, because the preview reads them from the
  // choices.
  ShowPreview();
}

// m_shown points into the document's list without owning the object. The kind handler reads the
// sub-kind through it, so it has to be cleared before that object goes away, as DeleteObject does.
void CDlgEditPic::ShowObject(CPopIORec& object) {
  m_shown = &object;
  ShowForm(FormFromObject(object));
}

// Rebuilds the list only when the kind differs from the one it was last filled for, then selects
// `subKind`. A value outside the list selects the first entry: with 4 names, both -1 and 6 give 0.
void CDlgEditPic::FillSubKinds(int kind, int subKind) {
  if (kind != m_nSubKindsOf) {
    m_subKind->Clear();
    for (const wxString& name : PlanSubKindNames(kind)) m_subKind->Append(name);
    m_nSubKindsOf = kind;
  }
  m_subKind->SetSelection(subKind >= 0 && subKind < int(m_subKind->GetCount()) ? subKind : 0);
}

// Tries up to three files and shows the first that loads, or a blank square if none does or one of
// the choices has no selection.
void CDlgEditPic::ShowPreview() {
  const int s = m_symbol->GetSelection(), l = m_letter->GetSelection(), z = m_size->GetSelection();
  wxImage picture;
  if (s >= 0 && l >= 0 && z >= 0) {
    const wxString& name = m_symbols[size_t(s)];
    // For symbol X, letter L and size Z the base path is X/X_L_Z1 inside the picture folder, to
    // which the extensions are added below.
    const wxString base = m_pictureFolder + wxString::Format("%s/%s_%s_%s1", name, name, PlanSymbolLetters()[size_t(l)],
                                                             PlanSymbolSizes()[size_t(z)]);
    wxLogNull quiet;  // a missing preview is no error: the next candidate is tried
    for (const wxString& path : {base + ".jpg", base + ".bmp", m_pictureFolder + "NoSymbol.jpg"}) {
      if (wxFileExists(path) && picture.LoadFile(path) && picture.IsOk()) break;
      // Drops whatever a failed attempt left, so that after the last candidate IsOk tells reliably
      // whether a picture was found.
      picture = wxImage();
    }
  }
  if (picture.IsOk()) {
    m_preview->SetBitmap(wxBitmap(picture.Scale(kPreviewSize, kPreviewSize)));
  } else {
    // A new wxImage is black, so it is painted in the dialog's background colour to look empty.
    wxImage empty(kPreviewSize, kPreviewSize);
    const wxColour back = GetBackgroundColour();
    empty.SetRGB(wxRect(0, 0, kPreviewSize, kPreviewSize), back.Red(), back.Green(), back.Blue());
    m_preview->SetBitmap(wxBitmap(empty));
  }
}

void CDlgEditPic::RefreshButtons() {
  const bool selected = m_objects->GetSelection() != wxNOT_FOUND;
  m_update->Enable(selected);
  m_delete->Enable(selected);
}

// Selecting a row from code sends no event, so the form and buttons are refreshed here. The list
// box handler and direct callers can thus share this method; an index outside the list changes
// nothing.
void CDlgEditPic::SelectObject(int index) {
  if (index < 0 || size_t(index) >= m_doc.Objects().size()) return;
  m_objects->SetSelection(index);
  ShowObject(*m_doc.Objects()[size_t(index)]);
  RefreshButtons();
}

// Tries the form on a throwaway record first, so a rejected form leaves no half-filled object in
// the document. Neither the selection nor m_shown moves to the new object.
bool CDlgEditPic::AddObject() {
  CPopIORec candidate;
  if (const auto problem = ApplyForm(ReadForm(), m_symbols, candidate)) {
    AfxMessageBox(*problem, MB_OK | MB_ICONWARNING);
    return false;
  }
  CPopIORec* object = m_doc.AddNewObject();
  // The same form has just been accepted for the candidate, so the result is not looked at again.
  ApplyForm(ReadForm(), m_symbols, *object);
  object->m_bNotLoaded = true;
  // The row goes to the end, which matches the object list only as long as AddNewObject appends
  // there too.
  m_objects->Append(ObjectListLine(*object));
  RefreshButtons();
  return true;
}

// Works on the selected row, not on m_shown: right after opening an object is shown while none is
// selected, and this returns false without a message.
bool CDlgEditPic::UpdateObject() {
  const int index = m_objects->GetSelection();
  if (index == wxNOT_FOUND || size_t(index) >= m_doc.Objects().size()) return false;
  CPopIORec& object = *m_doc.Objects()[size_t(index)];
  if (const auto problem = ApplyForm(ReadForm(), m_symbols, object)) {
    AfxMessageBox(*problem, MB_OK | MB_ICONWARNING);
    return false;
  }
  object.m_bNotLoaded = true;
  // The row text is built from the object after the form was applied, so it shows what was stored
  // rather than what was typed.
  m_objects->SetString(unsigned(index), ObjectListLine(object));
  m_doc.Modify(true);
  return true;
}

// Checks the typed values but does not apply them: anything in the form that was not added or
// updated is dropped when the dialog closes.
bool CDlgEditPic::Exit() {
  if (const auto problem = CheckTypedValues(ReadForm())) {
    AfxMessageBox(*problem, MB_OK | MB_ICONWARNING);
    return false;
  }
  EndModal(wxID_OK);
  return true;
}

// Removes the row and the object at the same index, so the later ones move up alike: after
// deleting 2 of 0 to 4, the old 3 is number 2 in both. The form keeps its values, which can still
// be added as a new object.
void CDlgEditPic::DeleteObject() {
  const int index = m_objects->GetSelection();
  auto& objects = m_doc.Objects();
  if (index == wxNOT_FOUND || size_t(index) >= objects.size()) return;
  m_objects->Delete(unsigned(index));
  // Compared before the erase, while the element still exists; afterwards m_shown would be left
  // pointing at a removed object.
  if (objects[size_t(index)].get() == m_shown) m_shown = nullptr;
  objects.erase(objects.begin() + index);
  m_doc.Modify(true);
  RefreshButtons();
}

void CDlgEditPic::OnBrowse() {
  // Declared before the dialog that receives its address, so it is destroyed after it.
  widgets::CPreviewDIB preview;
  widgets::CPreviewFileDialog dialog(&preview, true, "jpg", "*.bmp;*.jpg", widgets::OFN_FILEMUSTEXIST,
                                     "Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg||", this);
  if (dialog.ShowModal() != wxID_OK) return;
  // Only the file name is kept: /plans/first.jpg becomes first.jpg. The document's own picture
  // entry is not changed here.
  m_strPicture = wxFileName(dialog.GetPath()).GetFullName();
  m_picture->SetLabel(m_strPicture);
}

// Opens on the button's colour and writes the choice to both the button and the three fields.
// ReadForm takes the colour from the fields, so an object gets it only with the next add or
// update.
void CDlgEditPic::OnColour() {
  wxColourData data;
  data.SetColour(m_colour->GetBackgroundColour());
  wxColourDialog dialog(this, &data);
  if (dialog.ShowModal() != wxID_OK) return;
  const wxColour colour = dialog.GetColourData().GetColour();
  m_colour->SetBackgroundColour(colour);
  m_red->ChangeValue(wxString::Format("%d", colour.Red()));
  m_green->ChangeValue(wxString::Format("%d", colour.Green()));
  m_blue->ChangeValue(wxString::Format("%d", colour.Blue()));
}

}  // namespace vigil
