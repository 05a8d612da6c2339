#pragma once
// The links of the dialogs to the maker's manuals, FAQ and videos: where they point and
// how they look (link, visited and hover colours). Every address is percent-encoded
// part by part (platform/web_address.h): a manual's name with blanks or other letters
// reaches the opener as one path segment.
#include <wx/string.h>

class wxHyperlinkCtrl;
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

wxHyperlinkCtrl* MakeMakerLink(wxWindow* parent, int id, const wxString& label,
                               const wxString& url);

// The row of a dialog's "PDF" (the manual), "FAQ" and "VIDEO" links; the video link has
// no address and stays disabled.
wxSizer* MakeHelpLinkRow(wxWindow* parent, const wxString& manualUrl, const wxString& faqUrl);

}  // namespace vigil
