#pragma once
// The links of the dialogs to the maker's manuals, FAQ and videos: where they point and
// how they look. Every address is percent-encoded part by part (platform/web_address.h):
// a manual's name with blanks or other letters reaches the opener as one path segment.
#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>
#include <wx/string.h>

class wxSizer;
class wxWindow;

namespace vigil {

// The manual `fileStem` + "-tw.pdf" (Chinese system) or "-en.pdf" on the download host.
wxString MakerManualUrl(const wxString& fileStem, bool chineseSystem);
// The FAQ list of category `category` on the Chinese or the international web host.
wxString MakerFaqUrl(int category, bool chineseSystem);
// The maker's web site: its Chinese or its international host.
wxString MakerWebSiteUrl(bool chineseSystem);
// The video playlist.
wxString MakerVideoUrl();

// Hands the maker's web site to the desktop's opener; an opener that fails is named to
// the operator with the address.
void OpenMakerWebSite(bool chineseSystem);

// A link to one of the maker's pages, drawn in the link colours whatever the desktop's
// theme: blue, purple once followed, red under the pointer, grey while disabled. A
// click hands its address to the desktop's opener, and an opener that fails is named
// to the operator with the address; a link without an address opens nothing.
class CMakerLink : public wxGenericHyperlinkCtrl {
 public:
  static const wxColour kLinkColour;
  static const wxColour kVisitedColour;
  static const wxColour kHoverColour;

  CMakerLink(wxWindow* parent, int id, const wxString& label, const wxString& url);

  bool Enable(bool enable = true) override;

 private:
  void OnFollow(wxHyperlinkEvent& event);
};

CMakerLink* MakeMakerLink(wxWindow* parent, int id, const wxString& label, const wxString& url);

// What a dialog's "FAQ" or "VIDEO" link does: the address it hands to the desktop's
// opener (empty: a click opens nothing), and whether it is shown enabled.
struct HelpLink {
  wxString url;
  bool enabled = true;
};

// A link to `url`.
inline HelpLink LinkTo(const wxString& url) { return {url, true}; }
// A link with an empty target: enabled, and a click opens nothing.
inline HelpLink EmptyLink() { return {wxString(), true}; }
// A link without target, shown disabled.
inline HelpLink DisabledLink() { return {wxString(), false}; }
// The link to the maker's video playlist.
inline HelpLink VideoPlaylistLink() { return LinkTo(MakerVideoUrl()); }

// The ids that most dialogs give their "PDF", "FAQ" and "VIDEO" links.
constexpr int kHelpLinkFirstId = 2338;

// The row of a dialog's "PDF" (the manual), "FAQ" and "VIDEO" links, with the ids
// `firstId` to `firstId` + 2.
wxSizer* MakeHelpLinkRow(wxWindow* parent, const wxString& manualUrl, const HelpLink& faq, const HelpLink& video,
                         int firstId = kHelpLinkFirstId);

}  // namespace vigil
