#include "eventlog/report/save/ui/save_list_command.h"

#include "eventlog/ui/event_list_ctrl.h"
#include "platform/message_box.h"
#include "widgets/save_path.h"

#include <wx/filedlg.h>

#include <algorithm>

namespace vigil {

namespace {

constexpr int kMostSavedColumns = 40;

}  // namespace

ListContents ShownListContents(const EventListCtrl& list) {
  std::vector<wxString> titles;
  const int columns = std::min(list.GetColumnCount(), kMostSavedColumns);
  for (int column = 0; column < columns; ++column) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    titles.push_back(list.GetColumn(column, item) ? item.GetText() : wxString());
  }
  static const EventRowTable kNoRows;
  return RowTableContents(list.Rows() ? *list.Rows() : kNoRows, std::move(titles));
}

wxString ChooseListSavePath(wxWindow* parent, const wxString& proposedName, const wxString& dataFolder) {
  // A name typed without an extension takes the one of the chosen file type, and the
  // question before replacing a file is asked of the name with it.
  return widgets::ChooseSaveFile(
      parent, {dataFolder, proposedName, "Excel File(xlsx)|*.xlsx|Output text file(*.txt)|*.txt", {"xlsx", "txt"}});
}

bool SaveShownList(const wxString& path, const ListSaveLayout& layout, const EventListCtrl& list) {
  wxString error;
  if (SaveList(path, layout, ShownListContents(list), error)) return true;
  AfxMessageBox(error, MB_ICONERROR);
  return false;
}

}  // namespace vigil
