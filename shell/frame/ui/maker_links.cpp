/*
 * Builds the web addresses of manuals, FAQ lists, the web site and the videos, and supplies the
 * link control that opens them. The address functions only compose text, most of them choosing by
 * `chineseSystem`. A click on a link and a direct call for the web site both end in OpenAddress,
 * which hands the address to the desktop and reports a failure in a message box.
 */
#include "shell/frame/ui/maker_links.h"

#include "platform/desktop_open.h"
#include "platform/message_box.h"
#include "platform/web_address.h"
#include "resources/string_table.h"
#include "shell/shell_strings.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace vigil {

namespace {
constexpr char kDownloadHost[] = "https://download.vigilclient.example";
constexpr char kWebHostTw[] = "https://tw.vigilclient.example";
constexpr char kWebHostIntl[] = "https://www.vigilclient.example";
constexpr char kVideoHost[] = "https://video.vigilclient.example";

// Hands `address` to the desktop's opener; a failure is told with the text `failureText`
// (the address, the reason).
void OpenAddress(const wxString& address, uint32_t failureText) {
  // The callback holds copies of both values, so it does not depend on this call still running. An
  // empty error text counts as success.
  OpenWithDesktop(address, [address, failureText](const wxString& error) {
    if (!error.empty()) AfxMessageBox(wxString::Format(LoadResString(failureText), address, error), MB_ICONERROR);
  });
}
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

void OpenMakerWebSite(bool chineseSystem) { OpenAddress(MakerWebSiteUrl(chineseSystem), IDS_WEB_SITE_FAILED); }

const wxColour CMakerLink::kLinkColour(0, 0, 255);
const wxColour CMakerLink::kVisitedColour(128, 0, 128);
const wxColour CMakerLink::kHoverColour(255, 0, 0);

CMakerLink::CMakerLink(wxWindow* parent, int id, const wxString& label, const wxString& url)
    : wxGenericHyperlinkCtrl(parent, id, label, url) {
  // The control takes its caption for an address it was not given.
  SetURL(url);
  SetNormalColour(kLinkColour);
  SetVisitedColour(kVisitedColour);
  SetHoverColour(kHoverColour);
  SetForegroundColour(kLinkColour);
  Bind(wxEVT_HYPERLINK, &CMakerLink::OnFollow, this);
}

// The colour is set again even when the state did not change; a visited link gets its visited
// colour back on enabling.
bool CMakerLink::Enable(bool enable) {
  const bool changed = wxGenericHyperlinkCtrl::Enable(enable);
  // The link draws in its foreground colour, which the theme's disabled look does not
  // reach.
  SetForegroundColour(!enable        ? wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)
                      : GetVisited() ? GetVisitedColour()
                                     : GetNormalColour());
  Refresh();
  return changed;
}

// The event is not skipped, so the toolkit takes it as handled and does not launch a browser
// itself. A link without an address does nothing.
void CMakerLink::OnFollow(wxHyperlinkEvent& event) {
  if (!event.GetURL().empty()) OpenAddress(event.GetURL(), IDS_LINK_FAILED);
}

CMakerLink* MakeMakerLink(wxWindow* parent, int id, const wxString& label, const wxString& url) {
  return new CMakerLink(parent, id, label, url);
}

// Uses the ids firstId to firstId + 2, so the caller must keep all three free. The manual link
// stays enabled; the other two follow their HelpLink.
wxSizer* MakeHelpLinkRow(wxWindow* parent, const wxString& manualUrl, const HelpLink& faq, const HelpLink& video,
                         int firstId) {
  auto* links = new wxBoxSizer(wxHORIZONTAL);
  links->Add(MakeMakerLink(parent, firstId, "PDF", manualUrl), 0, wxRIGHT, 16);
  CMakerLink* faqLink = MakeMakerLink(parent, firstId + 1, "FAQ", faq.url);
  faqLink->Enable(faq.enabled);
  links->Add(faqLink, 0, wxRIGHT, 16);
  CMakerLink* videoLink = MakeMakerLink(parent, firstId + 2, "VIDEO", video.url);
  videoLink->Enable(video.enabled);
  links->Add(videoLink);
  return links;
}

}  // namespace vigil
