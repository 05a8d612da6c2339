#include "shell/frame/ui/maker_links.h"

#include <wx/hyperlink.h>
#include <wx/sizer.h>

namespace vigil {

namespace {
constexpr char kDownloadHost[] = "https://download.vigilclient.example";
constexpr char kWebHostTw[] = "https://tw.vigilclient.example";
constexpr char kWebHostIntl[] = "https://www.vigilclient.example";
constexpr char kVideoPage[] = "https://video.vigilclient.example/playlist";
}  // namespace

wxString MakerManualUrl(const wxString& fileStem, bool chineseSystem) {
  return wxString(kDownloadHost) + (chineseSystem ? "/TW/download/manual/" + fileStem + "-tw.pdf"
                                                  : "/EN/download/manual/" + fileStem + "-en.pdf");
}

wxString MakerFaqUrl(int category, bool chineseSystem) {
  return wxString(chineseSystem ? kWebHostTw : kWebHostIntl) +
         wxString::Format("/faq.php?act=list&cid=%d", category);
}

wxString MakerWebSiteUrl(bool chineseSystem) { return wxString(chineseSystem ? kWebHostTw : kWebHostIntl) + "/"; }

wxString MakerVideoUrl() { return kVideoPage; }

wxHyperlinkCtrl* MakeMakerLink(wxWindow* parent, int id, const wxString& label,
                               const wxString& url) {
  auto* link = new wxHyperlinkCtrl(parent, id, label, url);
  link->SetNormalColour(wxColour(0, 0, 255));
  link->SetVisitedColour(wxColour(128, 0, 128));
  link->SetHoverColour(wxColour(255, 0, 0));
  return link;
}

wxSizer* MakeHelpLinkRow(wxWindow* parent, const wxString& manualUrl, const wxString& faqUrl) {
  auto* links = new wxBoxSizer(wxHORIZONTAL);
  links->Add(MakeMakerLink(parent, wxID_ANY, "PDF", manualUrl), 0, wxRIGHT, 16);
  links->Add(MakeMakerLink(parent, wxID_ANY, "FAQ", faqUrl), 0, wxRIGHT, 16);
  wxHyperlinkCtrl* video = MakeMakerLink(parent, wxID_ANY, "VIDEO", " ");
  video->Disable();
  links->Add(video);
  return links;
}

}  // namespace vigil
