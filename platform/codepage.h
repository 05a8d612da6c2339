#pragma once
// Text conversion between the encodings the data files use: UTF-16LE (stored texts,
// "Unicode" text files), UTF-8, and one configured legacy "ANSI" code page (default
// CP950), which also serves where the old system spoke of the OEM code page.
#include <wx/string.h>

#include <optional>
#include <string>
#include <string_view>

namespace vigil {

// The legacy code page, as an iconv name ("CP950", "CP936", "CP1252", ...).
void SetAnsiCodePage(const std::string& iconvName);
std::string AnsiCodePage();

// Conversions. Unconvertible input becomes U+FFFD (to Unicode) or '?' (to ANSI);
// a conversion never fails and never reads past its input.
std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view utf16);
// Append the UTF-8 bytes of the text to `out`: the bytes Utf8FromUtf16 and ToUtf8 give.
void AppendUtf8(std::string& out, std::u16string_view utf16);
void AppendUtf8(std::string& out, const wxString& text);
std::u16string Utf16FromAnsi(std::string_view ansi);
std::string AnsiFromUtf16(std::u16string_view utf16);

// `text` with each letter and its following combining marks composed into one
// character where Unicode has one (canonical composition, NFC).
std::u16string ComposeCharacters(std::u16string_view text);

// Conversions with a code page named for iconv. Each undecodable byte becomes U+FFFD;
// text to encode is composed first (above), then each character the code page cannot
// hold becomes `replacement`. Empty when iconv does not know the code page.
std::optional<std::u16string> DecodeCodePage(const std::string& iconvName, std::string_view bytes);
std::optional<std::string> EncodeCodePage(const std::string& iconvName, std::u16string_view text,
                                          char replacement);

// wxString (UTF-32 on Linux) to and from UTF-16 and the legacy code page.
std::u16string ToU16(const wxString& text);
wxString FromU16(std::u16string_view utf16);
// Appends the UTF-16 text to `out`.
void AppendU16(wxString& out, std::u16string_view utf16);
std::string ToAnsi(const wxString& text);
wxString FromAnsi(std::string_view ansi);
std::string ToUtf8(const wxString& text);
wxString FromUtf8(std::string_view utf8);

// Reads little-endian UTF-16 from raw bytes (any alignment).
std::u16string Utf16FromLeBytes(const void* bytes, size_t byteCount);
// Appends `text` as UTF-16LE bytes.
void AppendUtf16Le(std::string& out, std::u16string_view text);

}  // namespace vigil
