#include "eventlog/report/ui/event_row_open.h"

#include "datastore/client_record_store.h"
#include "eventlog/report/event_row_click.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "shell/login/login_accounts.h"

#include <wx/filename.h>

namespace vigil {

namespace {

// The byte of the operation access table that the double click on a list row needs.
constexpr size_t kRowDoubleClickAccessByte = 37;

// The day of the document's file name ("%04d%02d%02d..."), else the document's date.
void FileNameDay(const CMsgDoc& doc, int& year, int& month, int& day) {
  const wxString name = wxFileName(doc.GetFilename()).GetName();
  if (ParseDayFileTitle(name, year, month, day)) return;
  year = doc.m_nYear;
  month = doc.m_nMonth;
  day = doc.m_nDay;
}

}  // namespace

void OpenEventRow(CMsgView& view, long row) {
  CMsgDoc* doc = view.Document();
  const EventViewContext& context = GetEventViewContext();
  if (!doc || !context.store || row < 0 || size_t(row) >= view.Rows().Count()) return;
  if (g_login.Level(g_login.m_nCurUser) < context.store->m_accessLevels[kRowDoubleClickAccessByte]) return;
  const EventRowTable& rows = view.Rows();
  const EventRowClick click =
      ReadEventRowClick([&rows, row](int column) { return rows.Text(size_t(row), column); }, context.store->m_nMaxUsers);
  if (click.user && context.showUser) context.showUser(*click.user);
  if (click.picture && context.showEventPicture) {
    int year = 0, month = 0, day = 0;
    FileNameDay(*doc, year, month, day);
    context.showEventPicture(year, month, day, *click.picture);
  }
}

}  // namespace vigil
