#pragma once
// The document of an event-log or report window. It holds no records: it knows its
// view type, the date it covers (from the day file's name), the report options that
// filter the rows, the department names and, with "SimilarCheck", the users that match
// the search text; the view reads its members directly.
#include "eventlog/event_decoder.h"

#include <wx/docview.h>

namespace vigil {

class CMsgDoc : public wxDocument {
 public:
  CMsgDoc() = default;

  // Creates the view and frame, then opens the path (the template's CreateDocument
  // alone opens the document, as the program's callers expect).
  bool OnCreate(const wxString& path, long flags) override;
  // View type from the report mode; for a day or attendance file the date of its
  // name; the report options. Does not read the file. False for an empty path.
  bool OnOpenDocument(const wxString& path) override;
  bool OnNewDocument() override { return false; }
  bool OnSaveModified() override { return true; }

  // The report title of the view type, upper-cased (also the document's title).
  wxString GetReportTitle() const;
  // The document's day is today's date of the local clock.
  bool IsToday() const;

  int m_nViewType = 0;
  int m_nYear = 0, m_nMonth = 0, m_nDay = 0;
  EventDocumentState m_state;

 private:
  bool m_bOpened = false;

  wxDECLARE_DYNAMIC_CLASS(CMsgDoc);
};

// Reads a name "%04d%02d%02d" (the file title of a day or attendance file); false when
// it does not read as a date.
bool ParseDayFileTitle(const wxString& title, int& year, int& month, int& day);

}  // namespace vigil
