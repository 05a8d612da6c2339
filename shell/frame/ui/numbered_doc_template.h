#pragma once
// A document template that names its new documents as the program's templates do: the
// template's document name followed by the number of new documents this template has
// made, counted from 1 ("VigilClient1", "VigilClient2", ...). A document opened from a
// file keeps the file's name and is not counted.
#include <wx/docview.h>

namespace vigil {

class NumberedDocTemplate : public wxDocTemplate {
 public:
  NumberedDocTemplate(wxDocManager* manager, const wxString& documentName, const wxString& description,
                      const wxString& filter, const wxString& extension, const wxString& docTypeName,
                      const wxString& viewTypeName, wxClassInfo* docClassInfo, wxClassInfo* viewClassInfo);

  wxDocument* CreateDocument(const wxString& path, long flags = 0) override;

 private:
  wxString m_documentName;
  int m_newDocuments = 0;
};

}  // namespace vigil
