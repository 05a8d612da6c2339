#pragma once
// The floor-plan object editor (dialog 1009): the plan's background picture and its
// objects, added, changed and deleted directly in the document's list. The plan view
// runs it with its edit command and takes the picture path back when it closes.
#include "link/floorplan/plan_object_form.h"

#include <wx/dialog.h>

#include <vector>

class wxButton;
class wxChoice;
class wxListBox;
class wxRadioButton;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

namespace vigil {

class CClientDoc;

class CDlgEditPic : public wxDialog {
 public:
  enum {
    IDD = 1009,
    IDC_PICTURE = 1364,
    IDC_BROWSE = 1087,
    IDC_AREA = 1398,
    IDC_NODE = 2148,
    IDC_POINT = 2149,
    IDC_KIND = 1397,
    IDC_SUB_KIND = 2155,
    IDC_SYMBOL = 2156,
    IDC_LETTER = 2157,
    IDC_SIZE = 2158,
    IDC_SYMBOL_X = 1401,
    IDC_SYMBOL_Y = 1404,
    IDC_LABEL_X = 1412,
    IDC_LABEL_Y = 1415,
    IDC_LABEL = 1399,
    IDC_NOTE = 1400,
    IDC_SCALE = 1425,
    IDC_OFFSET = 1426,
    IDC_HORIZONTAL = 1427,
    IDC_VERTICAL = 1428,
    IDC_RED = 1437,
    IDC_GREEN = 1439,
    IDC_BLUE = 1442,
    IDC_COLOUR = 2224,
    IDC_PREVIEW = 2222,
    IDC_OBJECTS = 2147,
    IDC_ADD = 1407,
    IDC_UPDATE = 1408,
    IDC_DELETE = 1410,
    IDC_EXIT = 1,
  };

  // `pictureFolder` holds the symbols and "VigilSymbols.txt" (ends in "/").
  CDlgEditPic(wxWindow* parent, CClientDoc& doc, const wxString& pictureFolder, bool chineseSystem);

  // The background picture path, as chosen.
  const wxString& Picture() const { return m_strPicture; }

  // The commands, as the buttons run them; false when the form did not pass its checks
  // (the message was shown).
  bool AddObject();
  bool UpdateObject();
  // The exit button: closes the dialog when the form passes its checks; otherwise shows
  // the message and stays open.
  bool Exit();
  void DeleteObject();
  void SelectObject(int index);
  PlanObjectForm ReadForm() const;
  void ShowForm(const PlanObjectForm& form);

 private:
  // Shows `object` in the form and makes it the shown object.
  void ShowObject(CPopIORec& object);
  void FillSubKinds(int kind, int subKind);
  void ShowPreview();
  void RefreshButtons();
  void OnBrowse();
  void OnColour();

  CClientDoc& m_doc;
  wxString m_pictureFolder;
  wxString m_strPicture;
  std::vector<wxString> m_symbols;
  int m_nSubKindsOf = -1;  // the kind whose sub-kinds the combo lists
  CPopIORec* m_shown = nullptr;  // the object shown in the form, if any

  wxStaticText* m_picture = nullptr;
  wxChoice* m_area = nullptr;
  wxTextCtrl* m_node = nullptr;
  wxTextCtrl* m_point = nullptr;
  wxChoice* m_kind = nullptr;
  wxChoice* m_subKind = nullptr;
  wxChoice* m_symbol = nullptr;
  wxChoice* m_letter = nullptr;
  wxChoice* m_size = nullptr;
  wxTextCtrl* m_symbolX = nullptr;
  wxTextCtrl* m_symbolY = nullptr;
  wxTextCtrl* m_labelX = nullptr;
  wxTextCtrl* m_labelY = nullptr;
  wxTextCtrl* m_label = nullptr;
  wxTextCtrl* m_note = nullptr;
  wxTextCtrl* m_scale = nullptr;
  wxTextCtrl* m_offset = nullptr;
  wxRadioButton* m_horizontal = nullptr;
  wxRadioButton* m_vertical = nullptr;
  // Never shown: the member of the direction buttons' group that is set while no
  // direction is chosen, so that neither shown button is.
  wxRadioButton* m_noDirection = nullptr;
  wxTextCtrl* m_red = nullptr;
  wxTextCtrl* m_green = nullptr;
  wxTextCtrl* m_blue = nullptr;
  wxButton* m_colour = nullptr;
  wxStaticBitmap* m_preview = nullptr;
  wxListBox* m_objects = nullptr;
  wxButton* m_update = nullptr;
  wxButton* m_delete = nullptr;
};

}  // namespace vigil
