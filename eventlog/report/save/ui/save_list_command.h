#pragma once
// The event view's "save as text" command: the operator picks a workbook or text file
// in the data folder under the name the view type proposes, and the list is saved as it
// is shown: its column titles and the texts of its rows, read from the rows it shows.
// A save that fails is reported and leaves an existing file as it was.
#include "eventlog/report/save/list_save.h"

class wxWindow;

namespace vigil {

class EventListCtrl;

// The column titles (at most 40) of a report list and its rows.
ListContents ShownListContents(const EventListCtrl& list);

// The path the operator chose in the save dialog, empty when cancelled.
wxString ChooseListSavePath(wxWindow* parent, const wxString& proposedName, const wxString& dataFolder);

// Saves `list` to `path` in `layout`; false after the failure was shown to the operator.
bool SaveShownList(const wxString& path, const ListSaveLayout& layout, const EventListCtrl& list);

}  // namespace vigil
