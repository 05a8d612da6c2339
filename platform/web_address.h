#pragma once
// Web addresses built from their parts. Each part (a path segment, a query field's name
// or value) is percent-encoded as RFC 3986 asks, so that a blank, '#', '%', '?', '&' or
// a non-ASCII letter inside a file name stays part of that name when the address reaches
// the desktop's opener and the web server; the "/" between segments and the query's own
// "?", "&" and "=" are the only delimiters.
#include <wx/string.h>

#include <string>
#include <string_view>
#include <vector>

namespace vigil {

// The characters besides ASCII letters and digits that need no encoding in any part of
// an address (RFC 3986 "unreserved").
inline constexpr std::string_view kUrlUnreserved = "-._~";

// `text` as UTF-8 with every byte percent-encoded ("%XX", upper-case hex) except ASCII
// letters, digits and the characters of `kept`.
std::string PercentEncode(const wxString& text, std::string_view kept = kUrlUnreserved);

struct WebQueryField {
  wxString name;
  wxString value;
};

// `origin` (scheme and host, taken as given, without a trailing "/") followed by "/" and
// the segments joined by "/", then "?" and the fields as name=value joined by "&" when
// there are any. Every segment, name and value is percent-encoded.
wxString WebAddress(const wxString& origin, const std::vector<wxString>& segments,
                    const std::vector<WebQueryField>& query = {});

}  // namespace vigil
