#include "shell/frame/ui/maker_links.h"

#include "platform/web_address.h"

#include <wx/hyperlink.h>
#include <wx/sizer.h>

namespace vigil {

namespace {
constexpr char kDownloadHost[] = "https://download.vigilclient.example";
constexpr char kWebHostTw[] = "https://tw.vigilclient.example";
constexpr char kWebHostIntl[] = "https://www.vigilclient.example";
constexpr char kVideoHost[] = "https://video.vigilclient.example";
}  // namespace

wxString MakerManualUrl(const wxString& fileStem, bool chineseSystem) {
  return WebAddress(kDownloadHost, {chineseSystem ? "TW" : "EN", "download", "manual",
                                    fileStem + (chineseSystem ? "-tw.pdf" : "-en.pdf")});
}

wxString MakerFaqUrl(int category, bool chineseSystem) {
  return WebAddress(chineseSystem ? kWebHostTw : kWebHostIntl, {"faq.php"},
                    {{"act", "list"}, {"cid", wxString::Format("%d", category)}});
}

wxString MakerWebSiteUrl(bool chineseSystem) { return WebAddress(chineseSystem ? kWebHostTw : kWebHostIntl, {}); }

wxString MakerVideoUrl() { return WebAddress(kVideoHost, {"playlist"}); }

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
