// The exported functions of libmimepack.so: each forwards to the function of the
// same name without the "Mime" prefix in vigil::mime (mime_api.h).
#include "mail/mime/mime_api.h"
#include "mail/mime/mimepack.h"

// Keeps a function in the library's dynamic symbol table even when the rest is built with hidden
// visibility. In such a build an export defined without this macro would still link inside the
// library but be out of reach for its callers.
#define MIMEPACK_EXPORT __attribute__((visibility("default")))

extern "C" {

// C linkage leaves the parameter types out of the symbol name. Functions cannot be overloaded on
// the character type, hence the A and W suffixes, and a changed parameter list would still link
// with callers built against the old one and misbehave at run time, so these signatures have to
// stay fixed.
MIMEPACK_EXPORT int32_t MimeInitializeA(const char* lpszReserved, INITDATAA* lpData) { return vigil::mime::InitializeA(lpszReserved, lpData); }
// The W forms take char16_t, a 2-byte UTF-16 unit. On Linux wchar_t has 4 bytes, so callers need
// strings written with the u prefix; those with the L prefix do not fit.
MIMEPACK_EXPORT int32_t MimeInitializeW(const char16_t* lpszReserved, INITDATAW* lpData) { return vigil::mime::InitializeW(lpszReserved, lpData); }
MIMEPACK_EXPORT void MimeUninitialize(void) { vigil::mime::Uninitialize(); }
MIMEPACK_EXPORT uint32_t MimeAttachThread(int32_t hMessage, uint32_t dwThreadId) { return vigil::mime::AttachThread(hMessage, dwThreadId); }
MIMEPACK_EXPORT int32_t MimeGetErrorStringA(uint32_t dwError, char* lpszError, int32_t nMaxLength) { return vigil::mime::GetErrorStringA(dwError, lpszError, nMaxLength); }
MIMEPACK_EXPORT int32_t MimeGetErrorStringW(uint32_t dwError, char16_t* lpszError, int32_t nMaxLength) { return vigil::mime::GetErrorStringW(dwError, lpszError, nMaxLength); }
// Reads the code left by an earlier call. A successful export or composition sets it to 0, so it
// has to be read straight after the call that failed, before any other call into the library.
MIMEPACK_EXPORT uint32_t MimeGetLastError(void) { return vigil::mime::GetLastError(); }
MIMEPACK_EXPORT void MimeSetLastError(uint32_t dwError) { vigil::mime::SetLastError(dwError); }
// Compare the result with -1, not with 0: -1 is the value ComposeMessageA tests for after calling
// the same function. Any other value is a handle that is given back with MimeDeleteMessage.
MIMEPACK_EXPORT int32_t MimeCreateMessage(void) { return vigil::mime::CreateMessage(); }
MIMEPACK_EXPORT int32_t MimeCreateMessagePart(int32_t hMessage) { return vigil::mime::CreateMessagePart(hMessage); }
// The character set comes before the encoding type. Both are int32_t, so swapped arguments
// compile, and the internal SetTextType takes the two in the opposite order. ComposeMessageA
// treats a negative result as a failure only when the last error is non-zero as well.
MIMEPACK_EXPORT int32_t MimeCreateMessagePartExA(int32_t hMessage, int32_t nCharacterSet, int32_t nEncodingType, const char* lpszMessageText) { return vigil::mime::CreateMessagePartExA(hMessage, nCharacterSet, nEncodingType, lpszMessageText); }
MIMEPACK_EXPORT int32_t MimeCreateMessagePartExW(int32_t hMessage, int32_t nCharacterSet, int32_t nEncodingType, const char16_t* lpszMessageText) { return vigil::mime::CreateMessagePartExW(hMessage, nCharacterSet, nEncodingType, lpszMessageText); }
// ComposeMessageA calls the same function when it fails half way, so a caller who got -1 from a
// compose call has no message left to delete.
MIMEPACK_EXPORT int32_t MimeDeleteMessage(int32_t hMessage) { return vigil::mime::DeleteMessage(hMessage); }
// In the rendered text part 0 is the main part, whose headers open the message. Parts from 1 on
// are written only when part 0 is multipart.
MIMEPACK_EXPORT int32_t MimeDeleteMessagePart(int32_t hMessage, int32_t nPart) { return vigil::mime::DeleteMessagePart(hMessage, nPart); }
MIMEPACK_EXPORT int32_t MimeGetMessagePart(int32_t hMessage) { return vigil::mime::GetMessagePart(hMessage); }
MIMEPACK_EXPORT int32_t MimeGetMessagePartCount(int32_t hMessage) { return vigil::mime::GetMessagePartCount(hMessage); }
MIMEPACK_EXPORT int32_t MimeResetMessage(int32_t hMessage) { return vigil::mime::ResetMessage(hMessage); }
// A composed message comes back with part 0 as its current part, even when text and HTML parts
// were added to it, so a caller who wants one of those has to select it first.
MIMEPACK_EXPORT int32_t MimeSetMessagePart(int32_t hMessage, int32_t nPart) { return vigil::mime::SetMessagePart(hMessage, nPart); }
MIMEPACK_EXPORT int32_t MimeClearMessageHeaders(int32_t hMessage) { return vigil::mime::ClearMessageHeaders(hMessage); }
MIMEPACK_EXPORT int32_t MimeDeleteMessageHeaderA(int32_t hMessage, const char* lpszHeader) { return vigil::mime::DeleteMessageHeaderA(hMessage, lpszHeader); }
MIMEPACK_EXPORT int32_t MimeDeleteMessageHeaderW(int32_t hMessage, const char16_t* lpszHeader) { return vigil::mime::DeleteMessageHeaderW(hMessage, lpszHeader); }
// lpHeaderList is an array of string pointers supplied by the caller, and nMaxHeaders counts its
// elements, not its bytes. An array of 10 pointers is passed as 10, although it takes 80 bytes on
// a 64-bit platform.
MIMEPACK_EXPORT int32_t MimeEnumMessageHeadersA(int32_t hMessage, const char** lpHeaderList, int32_t nMaxHeaders) { return vigil::mime::EnumMessageHeadersA(hMessage, lpHeaderList, nMaxHeaders); }
MIMEPACK_EXPORT int32_t MimeEnumMessageHeadersW(int32_t hMessage, const char16_t** lpHeaderList, int32_t nMaxHeaders) { return vigil::mime::EnumMessageHeadersW(hMessage, lpHeaderList, nMaxHeaders); }
// Begins a walk that MimeGetNextMessageHeaderA continues with the same arguments. This layer keeps
// no position between the two calls. Each buffer is followed directly by its own length, so the
// name and the value can have different limits.
MIMEPACK_EXPORT int32_t MimeGetFirstMessageHeaderA(int32_t hMessage, char* lpszHeader, int32_t cchHeader, char* lpszValue, int32_t cchValue) { return vigil::mime::GetFirstMessageHeaderA(hMessage, lpszHeader, cchHeader, lpszValue, cchValue); }
MIMEPACK_EXPORT int32_t MimeGetFirstMessageHeaderW(int32_t hMessage, char16_t* lpszHeader, int32_t cchHeader, char16_t* lpszValue, int32_t cchValue) { return vigil::mime::GetFirstMessageHeaderW(hMessage, lpszHeader, cchHeader, lpszValue, cchValue); }
// The pointer from vigil::mime is handed out as it is, with no copy made here and no length.
// MimeGetMessageHeaderExA instead takes a buffer from the caller and a part number.
MIMEPACK_EXPORT const char* MimeGetMessageHeaderA(int32_t hMessage, const char* lpszHeader) { return vigil::mime::GetMessageHeaderA(hMessage, lpszHeader); }
MIMEPACK_EXPORT const char16_t* MimeGetMessageHeaderW(int32_t hMessage, const char16_t* lpszHeader) { return vigil::mime::GetMessageHeaderW(hMessage, lpszHeader); }
// The part number sits next to the handle and both are int32_t, so the compiler does not notice
// when they are exchanged. The reserved value is passed on without a check at this level.
MIMEPACK_EXPORT int32_t MimeGetMessageHeaderExA(int32_t hMessage, int32_t nPart, const char* lpszHeader, char* lpszValue, int32_t nMaxValue, uint32_t dwReserved) { return vigil::mime::GetMessageHeaderExA(hMessage, nPart, lpszHeader, lpszValue, nMaxValue, dwReserved); }
MIMEPACK_EXPORT int32_t MimeGetMessageHeaderExW(int32_t hMessage, int32_t nPart, const char16_t* lpszHeader, char16_t* lpszValue, int32_t nMaxValue, uint32_t dwReserved) { return vigil::mime::GetMessageHeaderExW(hMessage, nPart, lpszHeader, lpszValue, nMaxValue, dwReserved); }
MIMEPACK_EXPORT int32_t MimeGetNextMessageHeaderA(int32_t hMessage, char* lpszHeader, int32_t cchHeader, char* lpszValue, int32_t cchValue) { return vigil::mime::GetNextMessageHeaderA(hMessage, lpszHeader, cchHeader, lpszValue, cchValue); }
MIMEPACK_EXPORT int32_t MimeGetNextMessageHeaderW(int32_t hMessage, char16_t* lpszHeader, int32_t cchHeader, char16_t* lpszValue, int32_t cchValue) { return vigil::mime::GetNextMessageHeaderW(hMessage, lpszHeader, cchHeader, lpszValue, cchValue); }
// A header of part 0 can be stored and still be missing from an export: Bcc, for one, is written
// only when MIME_OPTION_ALLHEADERS is given.
MIMEPACK_EXPORT int32_t MimeSetMessageHeaderA(int32_t hMessage, const char* lpszHeader, const char* lpszValue) { return vigil::mime::SetMessageHeaderA(hMessage, lpszHeader, lpszValue); }
MIMEPACK_EXPORT int32_t MimeSetMessageHeaderW(int32_t hMessage, const char16_t* lpszHeader, const char16_t* lpszValue) { return vigil::mime::SetMessageHeaderW(hMessage, lpszHeader, lpszValue); }
MIMEPACK_EXPORT int32_t MimeSetMessageHeaderExA(int32_t hMessage, int32_t nPart, const char* lpszHeader, const char* lpszValue, uint32_t dwReserved) { return vigil::mime::SetMessageHeaderExA(hMessage, nPart, lpszHeader, lpszValue, dwReserved); }
MIMEPACK_EXPORT int32_t MimeSetMessageHeaderExW(int32_t hMessage, int32_t nPart, const char16_t* lpszHeader, const char16_t* lpszValue, uint32_t dwReserved) { return vigil::mime::SetMessageHeaderExW(hMessage, nPart, lpszHeader, lpszValue, dwReserved); }
MIMEPACK_EXPORT int32_t MimeAppendMessageTextA(int32_t hMessage, const char* lpszText) { return vigil::mime::AppendMessageTextA(hMessage, lpszText); }
MIMEPACK_EXPORT int32_t MimeAppendMessageTextW(int32_t hMessage, const char16_t* lpszText) { return vigil::mime::AppendMessageTextW(hMessage, lpszText); }
MIMEPACK_EXPORT int32_t MimeClearMessageText(int32_t hMessage) { return vigil::mime::ClearMessageText(hMessage); }
// The offset goes through a pointer here, while MimeGetMessageTextA and MimeSetMessageTextA take
// it by value, so this call is able to hand an offset back. The flag is an int32_t, whose size is
// fixed for callers in any language.
MIMEPACK_EXPORT int32_t MimeCompareMessageTextA(int32_t hMessage, int32_t* lpnOffset, const char* lpszText, int32_t cbText, int32_t bCaseSensitive) { return vigil::mime::CompareMessageTextA(hMessage, lpnOffset, lpszText, cbText, bCaseSensitive); }
MIMEPACK_EXPORT int32_t MimeCompareMessageTextW(int32_t hMessage, int32_t* lpnOffset, const char16_t* lpszText, int32_t cchText, int32_t bCaseSensitive) { return vigil::mime::CompareMessageTextW(hMessage, lpnOffset, lpszText, cchText, bCaseSensitive); }
MIMEPACK_EXPORT int32_t MimeGetContentDigestA(int32_t hMessage, char* lpszDigest, int32_t cchDigest) { return vigil::mime::GetContentDigestA(hMessage, lpszDigest, cchDigest); }
MIMEPACK_EXPORT int32_t MimeGetContentDigestW(int32_t hMessage, char16_t* lpszDigest, int32_t cchDigest) { return vigil::mime::GetContentDigestW(hMessage, lpszDigest, cchDigest); }
// The number is the return value itself, unlike MimeGetMessageSize, which returns a status and
// stores the size of the rendered message through a pointer.
MIMEPACK_EXPORT int32_t MimeGetContentLength(int32_t hMessage) { return vigil::mime::GetContentLength(hMessage); }
// A multipart message needs a boundary before it can be exported; without one, rendering stops
// with QZ_ERROR_INVALID_MESSAGE_BOUNDARY.
MIMEPACK_EXPORT const char* MimeGetMessageBoundaryA(int32_t hMessage) { return vigil::mime::GetMessageBoundaryA(hMessage); }
MIMEPACK_EXPORT const char16_t* MimeGetMessageBoundaryW(int32_t hMessage) { return vigil::mime::GetMessageBoundaryW(hMessage); }
MIMEPACK_EXPORT const char* MimeGetMessageDateA(int32_t hMessage, int32_t bLocalize) { return vigil::mime::GetMessageDateA(hMessage, bLocalize); }
MIMEPACK_EXPORT const char16_t* MimeGetMessageDateW(int32_t hMessage, int32_t bLocalize) { return vigil::mime::GetMessageDateW(hMessage, bLocalize); }
MIMEPACK_EXPORT int32_t MimeGetMessageTextA(int32_t hMessage, int32_t nOffset, char* lpszText, int32_t nMaxLength) { return vigil::mime::GetMessageTextA(hMessage, nOffset, lpszText, nMaxLength); }
MIMEPACK_EXPORT int32_t MimeGetMessageTextW(int32_t hMessage, int32_t nOffset, char16_t* lpszText, int32_t nMaxLength) { return vigil::mime::GetMessageTextW(hMessage, nOffset, lpszText, nMaxLength); }
MIMEPACK_EXPORT const char* MimeGetMessageVersionA(int32_t hMessage) { return vigil::mime::GetMessageVersionA(hMessage); }
MIMEPACK_EXPORT const char16_t* MimeGetMessageVersionW(int32_t hMessage) { return vigil::mime::GetMessageVersionW(hMessage); }
// Null is a date argument in use: ComposeMessageA passes it, with bLocalize set to 1, for each
// message it builds.
MIMEPACK_EXPORT int32_t MimeSetMessageDateA(int32_t hMessage, const char* lpszDate, int32_t bLocalize) { return vigil::mime::SetMessageDateA(hMessage, lpszDate, bLocalize); }
MIMEPACK_EXPORT int32_t MimeSetMessageDateW(int32_t hMessage, const char16_t* lpszDate, int32_t bLocalize) { return vigil::mime::SetMessageDateW(hMessage, lpszDate, bLocalize); }
// Zero means failure: ComposeMessageA gives up the new message when the same function returns it
// for the text or the HTML body. It passes offset 0 to fill a body that is still new.
MIMEPACK_EXPORT int32_t MimeSetMessageTextA(int32_t hMessage, int32_t nOffset, const char* lpszText) { return vigil::mime::SetMessageTextA(hMessage, nOffset, lpszText); }
MIMEPACK_EXPORT int32_t MimeSetMessageTextW(int32_t hMessage, int32_t nOffset, const char16_t* lpszText) { return vigil::mime::SetMessageTextW(hMessage, nOffset, lpszText); }
MIMEPACK_EXPORT int32_t MimeSetMessageVersionA(int32_t hMessage, const char* lpszVersion) { return vigil::mime::SetMessageVersionA(hMessage, lpszVersion); }
MIMEPACK_EXPORT int32_t MimeSetMessageVersionW(int32_t hMessage, const char16_t* lpszVersion) { return vigil::mime::SetMessageVersionW(hMessage, lpszVersion); }
// The size is unsigned here, unlike the signed counts of the parse and attach functions, so a -1
// from a caller arrives as 4294967295.
MIMEPACK_EXPORT int32_t MimeCreateMessageExA(uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage, uint32_t dwMessageSize) { return vigil::mime::CreateMessageExA(dwImportMode, dwImportOptions, lpvMessage, dwMessageSize); }
// lpvMessage is a void pointer in both forms, so the compiler cannot check that its target fits
// the import mode passed beside it.
MIMEPACK_EXPORT int32_t MimeCreateMessageExW(uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage, uint32_t dwMessageSize) { return vigil::mime::CreateMessageExW(dwImportMode, dwImportOptions, lpvMessage, dwMessageSize); }
MIMEPACK_EXPORT int32_t MimeImportMessageA(int32_t hMessage, const char* lpszFileName) { return vigil::mime::ImportMessageA(hMessage, lpszFileName); }
MIMEPACK_EXPORT int32_t MimeImportMessageW(int32_t hMessage, const char16_t* lpszFileName) { return vigil::mime::ImportMessageW(hMessage, lpszFileName); }
// Takes the handle of an existing message in front of the four arguments of MimeCreateMessageExA,
// which keep their order.
MIMEPACK_EXPORT int32_t MimeImportMessageExA(int32_t hMessage, uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage, uint32_t dwMessageSize) { return vigil::mime::ImportMessageExA(hMessage, dwImportMode, dwImportOptions, lpvMessage, dwMessageSize); }
MIMEPACK_EXPORT int32_t MimeImportMessageExW(int32_t hMessage, uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage, uint32_t dwMessageSize) { return vigil::mime::ImportMessageExW(hMessage, dwImportMode, dwImportOptions, lpvMessage, dwMessageSize); }
MIMEPACK_EXPORT int32_t MimeParseBufferA(int32_t hMessage, const char* lpszBuffer, int32_t cbBuffer) { return vigil::mime::ParseBufferA(hMessage, lpszBuffer, cbBuffer); }
MIMEPACK_EXPORT int32_t MimeParseBufferW(int32_t hMessage, const char16_t* lpszBuffer, int32_t cchBuffer) { return vigil::mime::ParseBufferW(hMessage, lpszBuffer, cchBuffer); }
// No length is passed, so the text has to end with a zero, whereas MimeParseBufferA receives a
// count with its buffer.
MIMEPACK_EXPORT int32_t MimeParseHeaderA(int32_t hMessage, const char* lpszBuffer) { return vigil::mime::ParseHeaderA(hMessage, lpszBuffer); }
MIMEPACK_EXPORT int32_t MimeParseHeaderW(int32_t hMessage, const char16_t* lpszBuffer) { return vigil::mime::ParseHeaderW(hMessage, lpszBuffer); }
// Null and empty strings count the same. An empty address or subject adds no header, and with
// neither text nor HTML the message has headers only. A character set of 0 stands for UTF-8 and an
// encoding type of 0 for 8bit. The caller owns the returned handle; -1 means failure.
MIMEPACK_EXPORT int32_t MimeComposeMessageA(const char* lpszFrom, const char* lpszTo, const char* lpszCc, const char* lpszSubject, const char* lpszMessageText, const char* lpszMessageHTML, int32_t nCharacterSet, int32_t nEncodingType) { return vigil::mime::ComposeMessageA(lpszFrom, lpszTo, lpszCc, lpszSubject, lpszMessageText, lpszMessageHTML, nCharacterSet, nEncodingType); }
// Each string is converted to UTF-8 and the narrow form does the work, so nCharacterSet describes
// the finished message and not the arguments.
MIMEPACK_EXPORT int32_t MimeComposeMessageW(const char16_t* lpszFrom, const char16_t* lpszTo, const char16_t* lpszCc, const char16_t* lpszSubject, const char16_t* lpszMessageText, const char16_t* lpszMessageHTML, int32_t nCharacterSet, int32_t nEncodingType) { return vigil::mime::ComposeMessageW(lpszFrom, lpszTo, lpszCc, lpszSubject, lpszMessageText, lpszMessageHTML, nCharacterSet, nEncodingType); }
// A null or empty name sends the text to the clipboard instead of a file. The header options are
// the ones stored in the message, which MimeSetExportOptions changes.
MIMEPACK_EXPORT int32_t MimeExportMessageA(int32_t hMessage, const char* lpszFileName) { return vigil::mime::ExportMessageA(hMessage, lpszFileName); }
MIMEPACK_EXPORT int32_t MimeExportMessageW(int32_t hMessage, const char16_t* lpszFileName) { return vigil::mime::ExportMessageW(hMessage, lpszFileName); }
// For MIME_EXPORT_MEMORY the size variable must hold the capacity on entry. With a text of 250
// bytes, 0 is refused at once and leaves 0, 100 fails and leaves 250, and 250 succeeds.
// MIME_EXPORT_HGLOBAL gives the caller a block that has to be released with free.
MIMEPACK_EXPORT int32_t MimeExportMessageExA(int32_t hMessage, uint32_t dwExportMode, uint32_t dwExportOptions, void* lpvMessage, uint32_t* lpdwMessageSize) { return vigil::mime::ExportMessageExA(hMessage, dwExportMode, dwExportOptions, lpvMessage, lpdwMessageSize); }
// The exported text consists of the same bytes as in the A form, and its size is in bytes too, so
// a memory result must not be read as char16_t data.
MIMEPACK_EXPORT int32_t MimeExportMessageExW(int32_t hMessage, uint32_t dwExportMode, uint32_t dwExportOptions, void* lpvMessage, uint32_t* lpdwMessageSize) { return vigil::mime::ExportMessageExW(hMessage, dwExportMode, dwExportOptions, lpvMessage, lpdwMessageSize); }
// To size a buffer, call with a null pointer first. A message whose one header is Subject with the
// value Hi gives 14, terminator included, and a second call with a length of 14 is then just large
// enough.
MIMEPACK_EXPORT int32_t MimeGetAllHeadersA(int32_t hMessage, char* lpszBuffer, int32_t nMaxLength) { return vigil::mime::GetAllHeadersA(hMessage, lpszBuffer, nMaxLength); }
// nMaxLength counts char16_t units, not bytes, so a buffer of 64 bytes is passed as 32.
MIMEPACK_EXPORT int32_t MimeGetAllHeadersW(int32_t hMessage, char16_t* lpszBuffer, int32_t nMaxLength) { return vigil::mime::GetAllHeadersW(hMessage, lpszBuffer, nMaxLength); }
// With a bad handle the caller's variable is not written, so the result has to be tested before
// the options are used.
MIMEPACK_EXPORT int32_t MimeGetExportOptions(int32_t hMessage, uint32_t* lpdwOptions) { return vigil::mime::GetExportOptions(hMessage, lpdwOptions); }
// Test for 1, not for non-zero: the handle -1 or a null size pointer gives -1, while a message
// that cannot be rendered gives 0.
MIMEPACK_EXPORT int32_t MimeGetMessageSize(int32_t hMessage, uint32_t dwOptions, uint32_t* lpdwMessageSize) { return vigil::mime::GetMessageSize(hMessage, dwOptions, lpdwMessageSize); }
// Takes effect in later MimeExportMessageA and MimeExportMessageW calls on this message. The Ex
// forms and MimeGetMessageSize receive options of their own and ignore the stored ones.
MIMEPACK_EXPORT int32_t MimeSetExportOptions(int32_t hMessage, uint32_t dwOptions) { return vigil::mime::SetExportOptions(hMessage, dwOptions); }
// The data is a counted block and may contain zero bytes, while the content name and type are
// passed without a length and end at their first zero.
MIMEPACK_EXPORT int32_t MimeAttachDataA(int32_t hMessage, const void* lpBuffer, int32_t cbBuffer, const char* lpszContentName, const char* lpszContentType, uint32_t dwOptions) { return vigil::mime::AttachDataA(hMessage, lpBuffer, cbBuffer, lpszContentName, lpszContentType, dwOptions); }
// The data pointer has the same type as in the A form; only the content name and type are UTF-16.
MIMEPACK_EXPORT int32_t MimeAttachDataW(int32_t hMessage, const void* lpBuffer, int32_t cbBuffer, const char16_t* lpszContentName, const char16_t* lpszContentType, uint32_t dwOptions) { return vigil::mime::AttachDataW(hMessage, lpBuffer, cbBuffer, lpszContentName, lpszContentType, dwOptions); }
MIMEPACK_EXPORT int32_t MimeAttachFileA(int32_t hMessage, const char* lpszFileName, uint32_t dwOptions) { return vigil::mime::AttachFileA(hMessage, lpszFileName, dwOptions); }
MIMEPACK_EXPORT int32_t MimeAttachFileW(int32_t hMessage, const char16_t* lpszFileName, uint32_t dwOptions) { return vigil::mime::AttachFileW(hMessage, lpszFileName, dwOptions); }
// In MIME mail, HTML refers to an embedded image by its content id with a cid: reference, so the
// id given here has to agree with the one used in the HTML.
MIMEPACK_EXPORT int32_t MimeAttachImageA(int32_t hMessage, const char* lpszImageFile, const char* lpszContentId) { return vigil::mime::AttachImageA(hMessage, lpszImageFile, lpszContentId); }
MIMEPACK_EXPORT int32_t MimeAttachImageW(int32_t hMessage, const char16_t* lpszImageFile, const char16_t* lpszContentId) { return vigil::mime::AttachImageW(hMessage, lpszImageFile, lpszContentId); }
MIMEPACK_EXPORT int32_t MimeEnumAttachmentsA(int32_t hMessage, const char** lpAttachments, int32_t nMaxAttachments) { return vigil::mime::EnumAttachmentsA(hMessage, lpAttachments, nMaxAttachments); }
MIMEPACK_EXPORT int32_t MimeEnumAttachmentsW(int32_t hMessage, const char16_t** lpAttachments, int32_t nMaxAttachments) { return vigil::mime::EnumAttachmentsW(hMessage, lpAttachments, nMaxAttachments); }
MIMEPACK_EXPORT int32_t MimeExtractAllFilesA(int32_t hMessage, const char* lpszDirectory, uint32_t dwReserved) { return vigil::mime::ExtractAllFilesA(hMessage, lpszDirectory, dwReserved); }
MIMEPACK_EXPORT int32_t MimeExtractAllFilesW(int32_t hMessage, const char16_t* lpszDirectory, uint32_t dwReserved) { return vigil::mime::ExtractAllFilesW(hMessage, lpszDirectory, dwReserved); }
MIMEPACK_EXPORT int32_t MimeExtractFileA(int32_t hMessage, const char* lpszFileName) { return vigil::mime::ExtractFileA(hMessage, lpszFileName); }
MIMEPACK_EXPORT int32_t MimeExtractFileW(int32_t hMessage, const char16_t* lpszFileName) { return vigil::mime::ExtractFileW(hMessage, lpszFileName); }
// Two strings of the same type follow each other, the attachment name before the file name, so
// exchanged arguments compile without a warning.
MIMEPACK_EXPORT int32_t MimeExtractFileExA(int32_t hMessage, int32_t nMessagePart, const char* lpszAttachment, const char* lpszFileName, uint32_t dwReserved) { return vigil::mime::ExtractFileExA(hMessage, nMessagePart, lpszAttachment, lpszFileName, dwReserved); }
MIMEPACK_EXPORT int32_t MimeExtractFileExW(int32_t hMessage, int32_t nMessagePart, const char16_t* lpszAttachment, const char16_t* lpszFileName, uint32_t dwReserved) { return vigil::mime::ExtractFileExW(hMessage, nMessagePart, lpszAttachment, lpszFileName, dwReserved); }
MIMEPACK_EXPORT int32_t MimeFindAttachmentA(int32_t hMessage, const char* lpszAttachment) { return vigil::mime::FindAttachmentA(hMessage, lpszAttachment); }
MIMEPACK_EXPORT int32_t MimeFindAttachmentW(int32_t hMessage, const char16_t* lpszAttachment) { return vigil::mime::FindAttachmentW(hMessage, lpszAttachment); }
MIMEPACK_EXPORT int32_t MimeGetAttachedFileNameA(int32_t hMessage, char* lpszFileName, int32_t cbFileName) { return vigil::mime::GetAttachedFileNameA(hMessage, lpszFileName, cbFileName); }
MIMEPACK_EXPORT int32_t MimeGetAttachedFileNameW(int32_t hMessage, char16_t* lpszFileName, int32_t cbFileName) { return vigil::mime::GetAttachedFileNameW(hMessage, lpszFileName, cbFileName); }
// The buffer length goes through a pointer, so the call can report a length back.
// MimeGetAllRecipientsA takes its length by value and has only the return value for that.
MIMEPACK_EXPORT int32_t MimeEnumMessageRecipientsA(int32_t hMessage, const char* lpszExtraAddress, char* lpBuffer, int32_t* lpcbBuffer) { return vigil::mime::EnumMessageRecipientsA(hMessage, lpszExtraAddress, lpBuffer, lpcbBuffer); }
MIMEPACK_EXPORT int32_t MimeEnumMessageRecipientsW(int32_t hMessage, const char16_t* lpszExtraAddress, char16_t* lpBuffer, int32_t* lpcchBuffer) { return vigil::mime::EnumMessageRecipientsW(hMessage, lpszExtraAddress, lpBuffer, lpcchBuffer); }
MIMEPACK_EXPORT int32_t MimeGetAllRecipientsA(int32_t hMessage, const char* lpszExtraAddress, char* lpszRecipients, int32_t nMaxLength) { return vigil::mime::GetAllRecipientsA(hMessage, lpszExtraAddress, lpszRecipients, nMaxLength); }
MIMEPACK_EXPORT int32_t MimeGetAllRecipientsW(int32_t hMessage, const char16_t* lpszExtraAddress, char16_t* lpszRecipients, int32_t nMaxLength) { return vigil::mime::GetAllRecipientsW(hMessage, lpszExtraAddress, lpszRecipients, nMaxLength); }
MIMEPACK_EXPORT int32_t MimeGetMessageSenderA(int32_t hMessage, char* lpszAddress, int32_t nMaxLength) { return vigil::mime::GetMessageSenderA(hMessage, lpszAddress, nMaxLength); }
MIMEPACK_EXPORT int32_t MimeGetMessageSenderW(int32_t hMessage, char16_t* lpszAddress, int32_t nMaxLength) { return vigil::mime::GetMessageSenderW(hMessage, lpszAddress, nMaxLength); }
// Takes no message handle, so no message has to exist for an address to be parsed.
MIMEPACK_EXPORT int32_t MimeParseAddressA(const char* lpszString, const char* lpszDomain, char* lpszAddress, int32_t nMaxLength) { return vigil::mime::ParseAddressA(lpszString, lpszDomain, lpszAddress, nMaxLength); }
MIMEPACK_EXPORT int32_t MimeParseAddressW(const char16_t* lpszString, const char16_t* lpszDomain, char16_t* lpszAddress, int32_t nMaxLength) { return vigil::mime::ParseAddressW(lpszString, lpszDomain, lpszAddress, nMaxLength); }
MIMEPACK_EXPORT int32_t MimeAddMessageHeadersA(int32_t hMessage, const char* lpszHeaderList) { return vigil::mime::AddMessageHeadersA(hMessage, lpszHeaderList); }
MIMEPACK_EXPORT int32_t MimeAddMessageHeadersW(int32_t hMessage, const char16_t* lpszHeaderList) { return vigil::mime::AddMessageHeadersW(hMessage, lpszHeaderList); }
// The result is a character pointer and not a status number. nSeconds is a signed 32-bit count,
// which spans about 68 years on either side of its zero point.
MIMEPACK_EXPORT char* MimeFormatDateA(int32_t nSeconds, int32_t nTimezone, char* lpszDate, int32_t cchDate) { return vigil::mime::FormatDateA(nSeconds, nTimezone, lpszDate, cchDate); }
MIMEPACK_EXPORT char16_t* MimeFormatDateW(int32_t nSeconds, int32_t nTimezone, char16_t* lpszDate, int32_t cchDate) { return vigil::mime::FormatDateW(nSeconds, nTimezone, lpszDate, cchDate); }
// Counterpart of MimeFormatDateA: seconds and time zone come back through two pointers, in the
// order in which that function takes the values.
MIMEPACK_EXPORT int32_t MimeParseDateA(const char* lpszDate, int32_t bLocalize, int32_t* lpnSeconds, int32_t* lpnTimezone) { return vigil::mime::ParseDateA(lpszDate, bLocalize, lpnSeconds, lpnTimezone); }
MIMEPACK_EXPORT int32_t MimeParseDateW(const char16_t* lpszDate, int32_t bLocalize, int32_t* lpnSeconds, int32_t* lpnTimezone) { return vigil::mime::ParseDateW(lpszDate, bLocalize, lpnSeconds, lpnTimezone); }
MIMEPACK_EXPORT int32_t MimeGetFileContentTypeA(int32_t hMessage, const char* lpszFileName, char* lpszBuffer, int32_t cchBuffer) { return vigil::mime::GetFileContentTypeA(hMessage, lpszFileName, lpszBuffer, cchBuffer); }
MIMEPACK_EXPORT int32_t MimeGetFileContentTypeW(int32_t hMessage, const char16_t* lpszFileName, char16_t* lpszBuffer, int32_t cchBuffer) { return vigil::mime::GetFileContentTypeW(hMessage, lpszFileName, lpszBuffer, cchBuffer); }
// The main content type is passed as a number with the subtype as text, whereas
// MimeGetFileContentTypeA fills one text buffer.
MIMEPACK_EXPORT int32_t MimeSetFileContentTypeA(int32_t hMessage, int32_t nContentType, const char* lpszSubtype, const char* lpszExtension) { return vigil::mime::SetFileContentTypeA(hMessage, nContentType, lpszSubtype, lpszExtension); }
MIMEPACK_EXPORT int32_t MimeSetFileContentTypeW(int32_t hMessage, int32_t nContentType, const char16_t* lpszSubtype, const char16_t* lpszExtension) { return vigil::mime::SetFileContentTypeW(hMessage, nContentType, lpszSubtype, lpszExtension); }
// Input and output each consist of a pointer followed by its count. No character set is named in
// this form; MimeDecodeTextExA takes one.
MIMEPACK_EXPORT int32_t MimeDecodeTextA(int32_t nEncodingType, const char* lpszInput, int32_t cchInput, char* lpszOutput, int32_t cchOutput) { return vigil::mime::DecodeTextA(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput); }
MIMEPACK_EXPORT int32_t MimeDecodeTextW(int32_t nEncodingType, const char16_t* lpszInput, int32_t cchInput, char16_t* lpszOutput, int32_t cchOutput) { return vigil::mime::DecodeTextW(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput); }
MIMEPACK_EXPORT int32_t MimeEncodeTextA(int32_t nEncodingType, const char* lpszInput, int32_t cchInput, char* lpszOutput, int32_t cchOutput) { return vigil::mime::EncodeTextA(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput); }
MIMEPACK_EXPORT int32_t MimeEncodeTextW(int32_t nEncodingType, const char16_t* lpszInput, int32_t cchInput, char16_t* lpszOutput, int32_t cchOutput) { return vigil::mime::EncodeTextW(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput); }
// The character set comes first, then the encoding type and the reserved value, so the input text
// is argument 4 instead of argument 2 as in MimeDecodeTextA. An encoding type left in first place
// would be taken as a character set.
MIMEPACK_EXPORT int32_t MimeDecodeTextExA(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char* lpszInput, int32_t cchInput, char* lpszOutput, int32_t cchOutput) { return vigil::mime::DecodeTextExA(nCharacterSet, nEncodingType, dwReserved, lpszInput, cchInput, lpszOutput, cchOutput); }
MIMEPACK_EXPORT int32_t MimeDecodeTextExW(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char16_t* lpszInput, int32_t cchInput, char16_t* lpszOutput, int32_t cchOutput) { return vigil::mime::DecodeTextExW(nCharacterSet, nEncodingType, dwReserved, lpszInput, cchInput, lpszOutput, cchOutput); }
MIMEPACK_EXPORT int32_t MimeEncodeTextExA(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char* lpszInput, int32_t cchInput, char* lpszOutput, int32_t cchOutput) { return vigil::mime::EncodeTextExA(nCharacterSet, nEncodingType, dwReserved, lpszInput, cchInput, lpszOutput, cchOutput); }
MIMEPACK_EXPORT int32_t MimeEncodeTextExW(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char16_t* lpszInput, int32_t cchInput, char16_t* lpszOutput, int32_t cchOutput) { return vigil::mime::EncodeTextExW(nCharacterSet, nEncodingType, dwReserved, lpszInput, cchInput, lpszOutput, cchOutput); }
// The output is a void pointer in both forms, because text in an arbitrary character set has no
// unit size that one character type could express.
MIMEPACK_EXPORT int32_t MimeLocalizeTextA(int32_t nCharacterSet, const char* lpszInput, int32_t cchInput, void* lpOutput, int32_t cbOutput) { return vigil::mime::LocalizeTextA(nCharacterSet, lpszInput, cchInput, lpOutput, cbOutput); }
MIMEPACK_EXPORT int32_t MimeLocalizeTextW(int32_t nCharacterSet, const char16_t* lpszInput, int32_t cchInput, void* lpOutput, int32_t cbOutput) { return vigil::mime::LocalizeTextW(nCharacterSet, lpszInput, cchInput, lpOutput, cbOutput); }
// Store handles and message handles are both int32_t, so the compiler does not catch one being
// used for the other.
MIMEPACK_EXPORT int32_t MimeCloseMessageStore(int32_t hStorage, int32_t bPurgeMessages) { return vigil::mime::CloseMessageStore(hStorage, bPurgeMessages); }
// Works on two file names and takes no store handle. The old file comes first, and exchanged names
// compile.
MIMEPACK_EXPORT int32_t MimeConvertMessageStoreA(const char* lpszOldFile, const char* lpszNewFile, uint32_t dwReserved) { return vigil::mime::ConvertMessageStoreA(lpszOldFile, lpszNewFile, dwReserved); }
MIMEPACK_EXPORT int32_t MimeConvertMessageStoreW(const char16_t* lpszOldFile, const char16_t* lpszNewFile, uint32_t dwReserved) { return vigil::mime::ConvertMessageStoreW(lpszOldFile, lpszNewFile, dwReserved); }
MIMEPACK_EXPORT int32_t MimeCopyMessageStoreA(int32_t hStorage, const char* lpszFileName) { return vigil::mime::CopyMessageStoreA(hStorage, lpszFileName); }
MIMEPACK_EXPORT int32_t MimeCopyMessageStoreW(int32_t hStorage, const char16_t* lpszFileName) { return vigil::mime::CopyMessageStoreW(hStorage, lpszFileName); }
// nMessageId is a number within the store, not a message handle such as MimeDeleteMessage takes.
MIMEPACK_EXPORT int32_t MimeDeleteStoredMessage(int32_t hStorage, int32_t nMessageId) { return vigil::mime::DeleteStoredMessage(hStorage, nMessageId); }
MIMEPACK_EXPORT int32_t MimeFindStoredMessageA(int32_t hStorage, int32_t nMessageId, const char* lpszHeader, const char* lpszValue, uint32_t dwOptions) { return vigil::mime::FindStoredMessageA(hStorage, nMessageId, lpszHeader, lpszValue, dwOptions); }
MIMEPACK_EXPORT int32_t MimeFindStoredMessageW(int32_t hStorage, int32_t nMessageId, const char16_t* lpszHeader, const char16_t* lpszValue, uint32_t dwOptions) { return vigil::mime::FindStoredMessageW(hStorage, nMessageId, lpszHeader, lpszValue, dwOptions); }
MIMEPACK_EXPORT int32_t MimeFlushMessageStore(int32_t hStorage) { return vigil::mime::FlushMessageStore(hStorage); }
MIMEPACK_EXPORT int32_t MimeGetStoredMessage(int32_t hStorage, int32_t nMessage, uint32_t dwOptions) { return vigil::mime::GetStoredMessage(hStorage, nMessage, dwOptions); }
MIMEPACK_EXPORT int32_t MimeGetStoredMessageCount(int32_t hStorage, int32_t* lpnLastMessage) { return vigil::mime::GetStoredMessageCount(hStorage, lpnLastMessage); }
MIMEPACK_EXPORT int32_t MimeOpenMessageStoreA(const char* lpszFileName, uint32_t dwOpenMode) { return vigil::mime::OpenMessageStoreA(lpszFileName, dwOpenMode); }
MIMEPACK_EXPORT int32_t MimeOpenMessageStoreW(const char16_t* lpszFileName, uint32_t dwOpenMode) { return vigil::mime::OpenMessageStoreW(lpszFileName, dwOpenMode); }
MIMEPACK_EXPORT int32_t MimePurgeMessageStore(int32_t hStorage) { return vigil::mime::PurgeMessageStore(hStorage); }
// Store, message id and message handle are three int32_t values in a row. Turning a
// MimeStoreMessage call into this one means putting the id in the middle, not at the end.
MIMEPACK_EXPORT int32_t MimeReplaceStoredMessage(int32_t hStorage, int32_t nMessageId, int32_t hMessage, uint32_t dwReserved) { return vigil::mime::ReplaceStoredMessage(hStorage, nMessageId, hMessage, dwReserved); }
// The store handle leads here, as in the other calls that take one, and the message handle comes
// second; the reserved value is passed on without a check at this level.
MIMEPACK_EXPORT int32_t MimeStoreMessage(int32_t hStorage, int32_t hMessage, uint32_t dwReserved) { return vigil::mime::StoreMessage(hStorage, hMessage, dwReserved); }

}  // extern "C"
