#pragma once
// One window showing every widget: bitmap buttons in their states, colour statics, a
// static hyperlink, a list with item tips and the picture preview.
#include "widgets/bitmap_button.h"
#include "widgets/colour_static.h"
#include "widgets/item_tip.h"
#include "widgets/preview_file_dialog.h"
#include "widgets/static_hyperlink.h"

#include <wx/frame.h>
#include <wx/listctrl.h>

#include <memory>
#include <vector>

namespace vigil::gallery {

class GalleryFrame : public wxFrame {
 public:
  // `picture` is the BMP file shown in the preview area.
  GalleryFrame(const wxString& picture);
  ~GalleryFrame() override;

  widgets::COXBitmapButton* OkButton() const { return m_ok; }
  widgets::COXBitmapButton* DisabledButton() const { return m_disabled; }
  widgets::COXStatic* Caption() const { return m_caption; }
  widgets::COXStaticHyperLink* Link() const { return m_link; }
  wxListCtrl* List() const { return m_list; }
  widgets::COXItemTip& ItemTip() { return m_itemTip; }
  widgets::CPreviewPanel* Preview() const { return m_preview; }
  // Every widget of the gallery, for checks that each one painted.
  const std::vector<wxWindow*>& Widgets() const { return m_widgets; }

 private:
  widgets::COXBitmapButton* AddButton(wxWindow* parent, wxSizer* sizer, const wxString& text,
                                      const wxString& icon, const wxSize& size);

  widgets::CPreviewDIB m_drawer;
  widgets::COXItemTip m_itemTip;
  widgets::COXBitmapButton* m_ok = nullptr;
  widgets::COXBitmapButton* m_disabled = nullptr;
  widgets::COXStatic* m_caption = nullptr;
  widgets::COXStaticHyperLink* m_link = nullptr;
  wxListCtrl* m_list = nullptr;
  widgets::CPreviewPanel* m_preview = nullptr;
  std::vector<wxWindow*> m_widgets;
};

}  // namespace vigil::gallery
