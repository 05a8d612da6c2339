/*
 * Gives each new document a title and file name built from a fixed name and a running number, on
 * top of what the base template does.
 */
#include "shell/frame/ui/numbered_doc_template.h"

namespace vigil {

NumberedDocTemplate::NumberedDocTemplate(wxDocManager* manager, const wxString& documentName,
                                         const wxString& description, const wxString& filter,
                                         const wxString& extension, const wxString& docTypeName,
                                         const wxString& viewTypeName, wxClassInfo* docClassInfo,
                                         wxClassInfo* viewClassInfo)
    : wxDocTemplate(manager, description, filter, wxEmptyString, extension, docTypeName, viewTypeName,
                    docClassInfo, viewClassInfo),
      m_documentName(documentName) {}

wxDocument* NumberedDocTemplate::CreateDocument(const wxString& path, long flags) {
  wxDocument* doc = wxDocTemplate::CreateDocument(path, flags);
  // The number is taken only after this test, so a failed creation or an opened file uses none up:
  // with the name "VigilClient", the third new document made is "VigilClient3" whatever was opened
  // in between.
  if (!doc || !(flags & wxDOC_NEW)) return doc;
  // The name is also the one the save dialog offers; its views show it at once.
  const wxString name = wxString::Format("%s%d", m_documentName, ++m_newDocuments);
  doc->SetTitle(name);
  doc->SetFilename(name, true);
  return doc;
}

}  // namespace vigil
