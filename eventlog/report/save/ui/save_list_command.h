#pragma once
// The event view's "save as text" command: the operator picks a workbook or text file
// in the data folder under the name the view type proposes, and the list is saved as it
// is shown. A save that fails is reported and leaves an existing file as it was.
#include "eventlog/report/save/list_save.h"

class wxListCtrl;
class wxWindow;

namespace vigil {

// The column titles (at most 40) and the cell texts of a report list.
ListContents ShownListContents(const wxListCtrl& list);

// The path the operator chose in the save dialog, empty when cancelled.
wxString ChooseListSavePath(wxWindow* parent, const wxString& proposedName, const wxString& dataFolder);

// Saves `list` to `path` in `layout`; false after the failure was shown to the operator.
bool SaveShownList(const wxString& path, const ListSaveLayout& layout, const wxListCtrl& list);

}  // namespace vigil
