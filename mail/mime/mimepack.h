/* mimepack: MIME message library, plain C interface.
 *
 * A forms take and return UTF-8 text, W forms UTF-16 (char16_t). Handles are
 * signed 32-bit values; failing functions return the documented failure value
 * (0, -1 or NULL) and set the calling thread's last error (MimeGetLastError).
 *
 * "Global memory" on this platform: MIME_EXPORT_HGLOBAL stores a pointer to a
 * NUL-terminated block obtained from malloc() into the caller's variable (free it
 * with free()); MIME_IMPORT_HGLOBAL takes such a pointer. The clipboard modes use
 * the desktop's CLIPBOARD selection (GTK 3, loaded on first use); without a display
 * they fail with QZ_ERROR_CLIPBOARD_UNAVAILABLE.
 *
 * The export ordinals are listed in mimepack_ordinals.md.
 */
#ifndef VIGIL_MIMEPACK_H
#define VIGIL_MIMEPACK_H

#include <stdint.h>
#include <uchar.h>

/* INITDATA, trace flags and the QZ_ERROR_* codes, shared with mailsend. */
#include "mailcommon.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- records ---------------------------------------------------------- */

#pragma pack(push, 4)
typedef struct INTERNET_ADDRESS {
  /* The family fills offsets 0 to 3 and the address bytes offsets 4 to 19. Byte elements need no
     alignment, so there is no padding between the two fields or after them. */
  int32_t ipFamily;
  /* Sixteen bytes hold a full 128-bit IPv6 address; an IPv4 address needs only four of them. */
  uint8_t ipNumber[16];
} INTERNET_ADDRESS;
#pragma pack(pop)

#ifdef __cplusplus
/* 4 + 16 = 20. Callers are compiled against this layout, so adding, widening or reordering fields
   breaks them; a change in size stops the build here, but a reordering would not. */
static_assert(sizeof(INTERNET_ADDRESS) == 20, "INTERNET_ADDRESS is 20 bytes");
#else
/* The same check in the C11 spelling, so that a plain C caller also verifies the layout under its
   own compiler. */
_Static_assert(sizeof(INTERNET_ADDRESS) == 20, "INTERNET_ADDRESS is 20 bytes");
#endif

#define MIMEPACK_VERSION_MAJOR 11
#define MIMEPACK_VERSION_MINOR 0
#define MIMEPACK_VERSION_BUILD 2215

/* ---- constants -------------------------------------------------------- */

#define INVALID_MESSAGE (-1)
/* Part numbers count from 0, and 0 is the message itself. Compare a returned part number with this
   value; testing it for zero would treat the main part as a failure. */
#define INVALID_MESSAGEPART (-1)
#define INVALID_MESSAGESTORE (-1)
#define MIME_ERROR (-1)

#define MIME_OPTION_NONE 0
/* The nonzero options are single bits and can be joined with OR: ALLHEADERS | KEEPORDER is 3. NONE
   and DEFAULT are both 0, so neither can be detected with a bit test. */
#define MIME_OPTION_ALLHEADERS 1
#define MIME_OPTION_KEEPORDER 2
#define MIME_OPTION_NOHEADERS 4
#define MIME_OPTION_DEFAULT 0

#define MIME_CONTENT_UNKNOWN 0
#define MIME_CONTENT_APPLICATION 1
#define MIME_CONTENT_AUDIO 2
#define MIME_CONTENT_IMAGE 3
#define MIME_CONTENT_MESSAGE 4
#define MIME_CONTENT_MULTIPART 5
#define MIME_CONTENT_TEXT 6
#define MIME_CONTENT_VIDEO 7
#define MIME_CONTENT_WIDETEXT 8
/* An alias of MIME_CONTENT_TEXT, not a ninth type; a switch with a case for both names does not
   compile. */
#define MIME_CONTENT_DEFAULT 6

/* SetTextType reads 0 as a request for the message's own default. That default starts as 10
   (UTF-8) in a new Message, but ImportMessageExA sets it to 0 so that imported parts get no
   default headers. */
#define MIME_CHARSET_UNKNOWN 0
#define MIME_CHARSET_USASCII 1
#define MIME_CHARSET_ISO8859_1 2
#define MIME_CHARSET_ISO8859_2 3
#define MIME_CHARSET_ISO8859_5 4
#define MIME_CHARSET_ISO8859_6 5
#define MIME_CHARSET_ISO8859_7 6
#define MIME_CHARSET_ISO8859_8 7
#define MIME_CHARSET_ISO8859_9 8
#define MIME_CHARSET_UTF7 9
#define MIME_CHARSET_UTF8 10
#define MIME_CHARSET_UTF16 11
/* From here the values stop following the ISO part numbers: 8859-9 is 8, while 8859-3 is 12. Don't
   compute one from the other; go through the names. */
#define MIME_CHARSET_ISO8859_3 12
#define MIME_CHARSET_ISO8859_4 13
#define MIME_CHARSET_ISO8859_10 14
#define MIME_CHARSET_ISO8859_13 15
#define MIME_CHARSET_ISO8859_14 16
#define MIME_CHARSET_ISO8859_15 17
#define MIME_CHARSET_ISO2022_JP 18
#define MIME_CHARSET_ISO2022_KR 19
#define MIME_CHARSET_ISO2022_CN 20
#define MIME_CHARSET_KOI8R 21
#define MIME_CHARSET_KOI8U 22
#define MIME_CHARSET_GB2312 23
#define MIME_CHARSET_GB18030 24
#define MIME_CHARSET_BIG5 25
/* The names from here on repeat values defined above and add no new character sets, so a table
   indexed by character set needs entries for 0 to 25 only. */
#define MIME_CHARSET_NONE 0
#define MIME_CHARSET_DEFAULT 10
#define MIME_CHARSET_ASCII 1
#define MIME_CHARSET_ISO8859 2
#define MIME_CHARSET_ISOLATIN1 2
#define MIME_CHARSET_ISOLATIN2 3
#define MIME_CHARSET_ISOLATIN3 12
#define MIME_CHARSET_ISOLATIN4 13
/* Latin alphabet numbers and ISO 8859 part numbers differ from here: Latin-5 is ISO 8859-9, hence
   8, and not ISO 8859-5, which is 4. */
#define MIME_CHARSET_ISOLATIN5 8
#define MIME_CHARSET_ISOLATIN6 14
#define MIME_CHARSET_ISOLATIN7 15
#define MIME_CHARSET_ISOLATIN8 16
#define MIME_CHARSET_ISOLATIN9 17

#define MIME_ENCODING_UNKNOWN 0
#define MIME_ENCODING_7BIT 1
#define MIME_ENCODING_8BIT 2
#define MIME_ENCODING_BINARY 3
#define MIME_ENCODING_QUOTED 4
#define MIME_ENCODING_BASE64 5
#define MIME_ENCODING_UUCODE 6
/* Equal to MIME_ENCODING_8BIT, and the value Message::defaultEncoding starts with. An import
   replaces that field with 0. */
#define MIME_ENCODING_DEFAULT 2

#define MIME_ATTACH_DEFAULT 0
#define MIME_ATTACH_BASE64 1
#define MIME_ATTACH_UUCODE 2
/* The low values are alternatives and not bits: 3 is also BASE64 | UUCODE, so compare the low part
   as a whole number. */
#define MIME_ATTACH_QUOTED 3
/* This flag and the next lie above the low 16 bits, so they can be added to one of the methods:
   BASE64 | INLINE is 0x20001. */
#define MIME_ATTACH_ALTERNATIVE 0x10000
#define MIME_ATTACH_INLINE 0x20000

#define MIME_HEADER_UNKNOWN 0
#define MIME_HEADER_FROM 1
#define MIME_HEADER_TO 2
#define MIME_HEADER_DATE 3
#define MIME_HEADER_SUBJECT 4
#define MIME_HEADER_CC 5
#define MIME_HEADER_ORGANIZATION 6
#define MIME_HEADER_MESSAGEID 7
#define MIME_HEADER_VERSION 8
#define MIME_HEADER_CONTENT 9
#define MIME_HEADER_ENCODING 10
#define MIME_HEADER_CONTENTID 11
#define MIME_HEADER_DISPOSITION 12
#define MIME_HEADER_CONTENTMD5 13
#define MIME_HEADER_MAILER 14

/* ImportMessageExA resolves this from the pointer: a non-empty string means a file name, while
   null or an empty string means the clipboard. It looks only at the low 16 bits of the mode, so
   0x10003 acts as MIME_IMPORT_MEMORY. */
#define MIME_IMPORT_DEFAULT 0
/* The name must lead to a regular file; a directory gives QZ_ERROR_INVALID_FILE_TYPE. The check is
   made before opening, and the file is then parsed in pieces of up to 4096 bytes, with an
   unfinished line carried from one piece to the next. */
#define MIME_IMPORT_FILE 1
/* Two failures are kept apart: QZ_ERROR_CLIPBOARD_EMPTY when there is no text to take, and
   QZ_ERROR_CLIPBOARD_UNAVAILABLE when the clipboard can't be reached. */
#define MIME_IMPORT_CLIPBOARD 2
/* A nonzero size is used as given; size 0 makes the import measure the text with strlen, so it
   must then end in NUL. Large input is parsed in pieces of 1 << 30 bytes because ParseBufferA
   takes a signed 32-bit count: 3 GiB takes three calls. */
#define MIME_IMPORT_MEMORY 3
/* On import this runs the same code as MIME_IMPORT_MEMORY. The block is read and not freed, so it
   stays the caller's. */
#define MIME_IMPORT_HGLOBAL 4
#define MIME_EXPORT_DEFAULT 0
#define MIME_EXPORT_FILE 1
#define MIME_EXPORT_CLIPBOARD 2
#define MIME_EXPORT_MEMORY 3
#define MIME_EXPORT_HGLOBAL 4

/* Read access has no bit of its own. It shows only as the absence of MIME_STORAGE_WRITE, so mode &
   MIME_STORAGE_READ is 0 whatever the mode. */
#define MIME_STORAGE_READ 0
#define MIME_STORAGE_WRITE 1
#define MIME_STORAGE_CREATE 2
#define MIME_STORAGE_LOCK 4
#define MIME_STORAGE_COMPRESS 0x1000
#define MIME_STORAGE_MAILBOX 0x2000
#define MIME_COPY_STORED_MESSAGE 1
#define MIME_SEARCH_DEFAULT 0
/* The search options are separate bits: CASE_SENSITIVE | DECODE_HEADERS is 5. */
#define MIME_SEARCH_CASE_SENSITIVE 1
#define MIME_SEARCH_PARTIAL_MATCH 2
#define MIME_SEARCH_DECODE_HEADERS 4

/* ---- functions -------------------------------------------------------- */

/* frame */
int32_t MimeInitializeA(const char* lpszReserved, INITDATAA* lpData);
int32_t MimeInitializeW(const char16_t* lpszReserved, INITDATAW* lpData);
void MimeUninitialize(void);
uint32_t MimeAttachThread(int32_t hMessage, uint32_t dwThreadId);
int32_t MimeGetErrorStringA(uint32_t dwError, char* lpszError, int32_t nMaxLength);
int32_t MimeGetErrorStringW(uint32_t dwError, char16_t* lpszError, int32_t nMaxLength);
/* Read the code right after the call that failed. A later call can replace it, and an import that
   succeeds sets it to 0. */
uint32_t MimeGetLastError(void);
/* Cleanup code can use this to keep the first error. CreateMessageExA does the same internally: it
   saves the code, deletes the half-made message, then sets the code again before returning -1. */
void MimeSetLastError(uint32_t dwError);

/* messages and parts */
int32_t MimeCreateMessage(void);
int32_t MimeCreateMessagePart(int32_t hMessage);
/* The character set comes before the encoding here, while the internal SetTextType takes the
   encoding first. Both are int32_t, so a swap compiles: UTF-8 (10) with base64 (5) would turn into
   character set 5, ISO 8859-6, with 10, which is no listed encoding. */
int32_t MimeCreateMessagePartExA(int32_t hMessage, int32_t nCharacterSet, int32_t nEncodingType, const char* lpszMessageText);
int32_t MimeCreateMessagePartExW(int32_t hMessage, int32_t nCharacterSet, int32_t nEncodingType, const char16_t* lpszMessageText);
int32_t MimeDeleteMessage(int32_t hMessage);
int32_t MimeDeleteMessagePart(int32_t hMessage, int32_t nPart);
/* Parsing moves the current part. Each opening delimiter adds a part and selects it, and a closing
   delimiter selects part 0 again. After a multipart message that ends before its closing
   delimiter, the last part opened is therefore still selected. */
int32_t MimeGetMessagePart(int32_t hMessage);
int32_t MimeGetMessagePartCount(int32_t hMessage);
int32_t MimeResetMessage(int32_t hMessage);
int32_t MimeSetMessagePart(int32_t hMessage, int32_t nPart);

/* headers */
int32_t MimeClearMessageHeaders(int32_t hMessage);
int32_t MimeDeleteMessageHeaderA(int32_t hMessage, const char* lpszHeader);
int32_t MimeDeleteMessageHeaderW(int32_t hMessage, const char16_t* lpszHeader);
int32_t MimeEnumMessageHeadersA(int32_t hMessage, const char** lpHeaderList, int32_t nMaxHeaders);
int32_t MimeEnumMessageHeadersW(int32_t hMessage, const char16_t** lpHeaderList, int32_t nMaxHeaders);
int32_t MimeGetFirstMessageHeaderA(int32_t hMessage, char* lpszHeader, int32_t cchHeader, char* lpszValue, int32_t cchValue);
int32_t MimeGetFirstMessageHeaderW(int32_t hMessage, char16_t* lpszHeader, int32_t cchHeader, char16_t* lpszValue, int32_t cchValue);
const char* MimeGetMessageHeaderA(int32_t hMessage, const char* lpszHeader);
const char16_t* MimeGetMessageHeaderW(int32_t hMessage, const char16_t* lpszHeader);
int32_t MimeGetMessageHeaderExA(int32_t hMessage, int32_t nPart, const char* lpszHeader, char* lpszValue, int32_t nMaxValue, uint32_t dwReserved);
int32_t MimeGetMessageHeaderExW(int32_t hMessage, int32_t nPart, const char16_t* lpszHeader, char16_t* lpszValue, int32_t nMaxValue, uint32_t dwReserved);
int32_t MimeGetNextMessageHeaderA(int32_t hMessage, char* lpszHeader, int32_t cchHeader, char* lpszValue, int32_t cchValue);
int32_t MimeGetNextMessageHeaderW(int32_t hMessage, char16_t* lpszHeader, int32_t cchHeader, char16_t* lpszValue, int32_t cchValue);
int32_t MimeSetMessageHeaderA(int32_t hMessage, const char* lpszHeader, const char* lpszValue);
int32_t MimeSetMessageHeaderW(int32_t hMessage, const char16_t* lpszHeader, const char16_t* lpszValue);
int32_t MimeSetMessageHeaderExA(int32_t hMessage, int32_t nPart, const char* lpszHeader, const char* lpszValue, uint32_t dwReserved);
int32_t MimeSetMessageHeaderExW(int32_t hMessage, int32_t nPart, const char16_t* lpszHeader, const char16_t* lpszValue, uint32_t dwReserved);

/* body text and message properties */
int32_t MimeAppendMessageTextA(int32_t hMessage, const char* lpszText);
int32_t MimeAppendMessageTextW(int32_t hMessage, const char16_t* lpszText);
int32_t MimeClearMessageText(int32_t hMessage);
int32_t MimeCompareMessageTextA(int32_t hMessage, int32_t* lpnOffset, const char* lpszText, int32_t cbText, int32_t bCaseSensitive);
int32_t MimeCompareMessageTextW(int32_t hMessage, int32_t* lpnOffset, const char16_t* lpszText, int32_t cchText, int32_t bCaseSensitive);
int32_t MimeGetContentDigestA(int32_t hMessage, char* lpszDigest, int32_t cchDigest);
int32_t MimeGetContentDigestW(int32_t hMessage, char16_t* lpszDigest, int32_t cchDigest);
int32_t MimeGetContentLength(int32_t hMessage);
/* The parser takes a body line as a delimiter when it is "--", the boundary, an optional "--" and
   then nothing but white space. With the boundary b1, "--b1" opens a part and "--b1--" closes the
   level, while "--b1x" stays body text. Levels are tried from the current one down to 0, so an
   outer boundary also ends an inner part left unclosed. */
const char* MimeGetMessageBoundaryA(int32_t hMessage);
const char16_t* MimeGetMessageBoundaryW(int32_t hMessage);
const char* MimeGetMessageDateA(int32_t hMessage, int32_t bLocalize);
const char16_t* MimeGetMessageDateW(int32_t hMessage, int32_t bLocalize);
int32_t MimeGetMessageTextA(int32_t hMessage, int32_t nOffset, char* lpszText, int32_t nMaxLength);
int32_t MimeGetMessageTextW(int32_t hMessage, int32_t nOffset, char16_t* lpszText, int32_t nMaxLength);
const char* MimeGetMessageVersionA(int32_t hMessage);
const char16_t* MimeGetMessageVersionW(int32_t hMessage);
int32_t MimeSetMessageDateA(int32_t hMessage, const char* lpszDate, int32_t bLocalize);
int32_t MimeSetMessageDateW(int32_t hMessage, const char16_t* lpszDate, int32_t bLocalize);
int32_t MimeSetMessageTextA(int32_t hMessage, int32_t nOffset, const char* lpszText);
int32_t MimeSetMessageTextW(int32_t hMessage, int32_t nOffset, const char16_t* lpszText);
int32_t MimeSetMessageVersionA(int32_t hMessage, const char* lpszVersion);
int32_t MimeSetMessageVersionW(int32_t hMessage, const char16_t* lpszVersion);

/* parsing and import */
int32_t MimeCreateMessageExA(uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage, uint32_t dwMessageSize);
/* With the default or file mode the pointer is a UTF-16 file name; in the other modes it is passed
   on unconverted, so a message in memory is bytes here too. Default mode with a null pointer just
   returns a new message and leaves the clipboard alone. If the import fails, the new message is
   deleted and -1 returned. */
int32_t MimeCreateMessageExW(uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage, uint32_t dwMessageSize);
/* A null or empty name is not an error: it selects the default mode without a name, which imports
   from the clipboard. */
int32_t MimeImportMessageA(int32_t hMessage, const char* lpszFileName);
int32_t MimeImportMessageW(int32_t hMessage, const char16_t* lpszFileName);
/* The message is reset before the source is opened, so its old content is gone even when the file
   turns out to be missing. The reserved-looking dwImportOptions has no effect. After the source is
   read, a last line without a line break is still handled, and success sets the last error to 0. */
int32_t MimeImportMessageExA(int32_t hMessage, uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage, uint32_t dwMessageSize);
int32_t MimeImportMessageExW(int32_t hMessage, uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage, uint32_t dwMessageSize);
/* Input may be cut anywhere, since the unfinished line waits in the message: "Subj" followed by
   "ect: Hi\n" gives one header. That line is handled only once its LF arrives, so end the input
   with one; the import functions take the remainder themselves. A header fold split between two
   calls also works, as the second line is joined to the last header with one space. Header bytes
   beyond 65535 in a line are dropped, while longer body lines are kept in pieces. */
int32_t MimeParseBufferA(int32_t hMessage, const char* lpszBuffer, int32_t cbBuffer);
/* The count is in 16-bit units, and the parser receives the UTF-8 length: one unit of "é" becomes
   two bytes. Each call converts its buffer separately, so keep both halves of a surrogate pair in
   the same call. */
int32_t MimeParseBufferW(int32_t hMessage, const char16_t* lpszBuffer, int32_t cchBuffer);
/* The colon must follow the name directly. Otherwise the line counts as a continuation of the last
   header, or fails with QZ_ERROR_INVALID_MESSAGE_HEADER when there is none. A line starting with
   "From " is accepted and ignored. Repeated Received headers are each kept as a new occurrence. */
int32_t MimeParseHeaderA(int32_t hMessage, const char* lpszBuffer);
/* Null is passed through as null and not as converted text, so it reports the same parameter error
   as the narrow form. */
int32_t MimeParseHeaderW(int32_t hMessage, const char16_t* lpszBuffer);

/* export and composition */
int32_t MimeComposeMessageA(const char* lpszFrom, const char* lpszTo, const char* lpszCc, const char* lpszSubject, const char* lpszMessageText, const char* lpszMessageHTML, int32_t nCharacterSet, int32_t nEncodingType);
int32_t MimeComposeMessageW(const char16_t* lpszFrom, const char16_t* lpszTo, const char16_t* lpszCc, const char16_t* lpszSubject, const char16_t* lpszMessageText, const char16_t* lpszMessageHTML, int32_t nCharacterSet, int32_t nEncodingType);
int32_t MimeExportMessageA(int32_t hMessage, const char* lpszFileName);
int32_t MimeExportMessageW(int32_t hMessage, const char16_t* lpszFileName);
int32_t MimeExportMessageExA(int32_t hMessage, uint32_t dwExportMode, uint32_t dwExportOptions, void* lpvMessage, uint32_t* lpdwMessageSize);
int32_t MimeExportMessageExW(int32_t hMessage, uint32_t dwExportMode, uint32_t dwExportOptions, void* lpvMessage, uint32_t* lpdwMessageSize);
int32_t MimeGetAllHeadersA(int32_t hMessage, char* lpszBuffer, int32_t nMaxLength);
int32_t MimeGetAllHeadersW(int32_t hMessage, char16_t* lpszBuffer, int32_t nMaxLength);
int32_t MimeGetExportOptions(int32_t hMessage, uint32_t* lpdwOptions);
int32_t MimeGetMessageSize(int32_t hMessage, uint32_t dwOptions, uint32_t* lpdwMessageSize);
/* The options belong to one message. ClearMessage is declared to keep them while it removes the
   parts and the other state, so set them again when a reused handle needs different ones. */
int32_t MimeSetExportOptions(int32_t hMessage, uint32_t dwOptions);

/* attachments */
int32_t MimeAttachDataA(int32_t hMessage, const void* lpBuffer, int32_t cbBuffer, const char* lpszContentName, const char* lpszContentType, uint32_t dwOptions);
/* The data is untyped and cbBuffer counts bytes in this form too; only the name and type strings
   become UTF-16. */
int32_t MimeAttachDataW(int32_t hMessage, const void* lpBuffer, int32_t cbBuffer, const char16_t* lpszContentName, const char16_t* lpszContentType, uint32_t dwOptions);
int32_t MimeAttachFileA(int32_t hMessage, const char* lpszFileName, uint32_t dwOptions);
int32_t MimeAttachFileW(int32_t hMessage, const char16_t* lpszFileName, uint32_t dwOptions);
int32_t MimeAttachImageA(int32_t hMessage, const char* lpszImageFile, const char* lpszContentId);
int32_t MimeAttachImageW(int32_t hMessage, const char16_t* lpszImageFile, const char16_t* lpszContentId);
int32_t MimeEnumAttachmentsA(int32_t hMessage, const char** lpAttachments, int32_t nMaxAttachments);
int32_t MimeEnumAttachmentsW(int32_t hMessage, const char16_t** lpAttachments, int32_t nMaxAttachments);
int32_t MimeExtractAllFilesA(int32_t hMessage, const char* lpszDirectory, uint32_t dwReserved);
int32_t MimeExtractAllFilesW(int32_t hMessage, const char16_t* lpszDirectory, uint32_t dwReserved);
int32_t MimeExtractFileA(int32_t hMessage, const char* lpszFileName);
int32_t MimeExtractFileW(int32_t hMessage, const char16_t* lpszFileName);
int32_t MimeExtractFileExA(int32_t hMessage, int32_t nMessagePart, const char* lpszAttachment, const char* lpszFileName, uint32_t dwReserved);
int32_t MimeExtractFileExW(int32_t hMessage, int32_t nMessagePart, const char16_t* lpszAttachment, const char16_t* lpszFileName, uint32_t dwReserved);
int32_t MimeFindAttachmentA(int32_t hMessage, const char* lpszAttachment);
int32_t MimeFindAttachmentW(int32_t hMessage, const char16_t* lpszAttachment);
int32_t MimeGetAttachedFileNameA(int32_t hMessage, char* lpszFileName, int32_t cbFileName);
int32_t MimeGetAttachedFileNameW(int32_t hMessage, char16_t* lpszFileName, int32_t cbFileName);

/* addresses and header blocks */
int32_t MimeEnumMessageRecipientsA(int32_t hMessage, const char* lpszExtraAddress, char* lpBuffer, int32_t* lpcbBuffer);
int32_t MimeEnumMessageRecipientsW(int32_t hMessage, const char16_t* lpszExtraAddress, char16_t* lpBuffer, int32_t* lpcchBuffer);
int32_t MimeGetAllRecipientsA(int32_t hMessage, const char* lpszExtraAddress, char* lpszRecipients, int32_t nMaxLength);
int32_t MimeGetAllRecipientsW(int32_t hMessage, const char16_t* lpszExtraAddress, char16_t* lpszRecipients, int32_t nMaxLength);
int32_t MimeGetMessageSenderA(int32_t hMessage, char* lpszAddress, int32_t nMaxLength);
int32_t MimeGetMessageSenderW(int32_t hMessage, char16_t* lpszAddress, int32_t nMaxLength);
int32_t MimeParseAddressA(const char* lpszString, const char* lpszDomain, char* lpszAddress, int32_t nMaxLength);
int32_t MimeParseAddressW(const char16_t* lpszString, const char16_t* lpszDomain, char16_t* lpszAddress, int32_t nMaxLength);
int32_t MimeAddMessageHeadersA(int32_t hMessage, const char* lpszHeaderList);
int32_t MimeAddMessageHeadersW(int32_t hMessage, const char16_t* lpszHeaderList);

/* dates */
char* MimeFormatDateA(int32_t nSeconds, int32_t nTimezone, char* lpszDate, int32_t cchDate);
char16_t* MimeFormatDateW(int32_t nSeconds, int32_t nTimezone, char16_t* lpszDate, int32_t cchDate);
int32_t MimeParseDateA(const char* lpszDate, int32_t bLocalize, int32_t* lpnSeconds, int32_t* lpnTimezone);
int32_t MimeParseDateW(const char16_t* lpszDate, int32_t bLocalize, int32_t* lpnSeconds, int32_t* lpnTimezone);

/* content types */
int32_t MimeGetFileContentTypeA(int32_t hMessage, const char* lpszFileName, char* lpszBuffer, int32_t cchBuffer);
int32_t MimeGetFileContentTypeW(int32_t hMessage, const char16_t* lpszFileName, char16_t* lpszBuffer, int32_t cchBuffer);
/* In the message's table an entry of type 0 is a cleared one, and extensions are kept with their
   leading dot, as in ".txt". */
int32_t MimeSetFileContentTypeA(int32_t hMessage, int32_t nContentType, const char* lpszSubtype, const char* lpszExtension);
int32_t MimeSetFileContentTypeW(int32_t hMessage, int32_t nContentType, const char16_t* lpszSubtype, const char16_t* lpszExtension);

/* encodings and character sets */
int32_t MimeDecodeTextA(int32_t nEncodingType, const char* lpszInput, int32_t cchInput, char* lpszOutput, int32_t cchOutput);
int32_t MimeDecodeTextW(int32_t nEncodingType, const char16_t* lpszInput, int32_t cchInput, char16_t* lpszOutput, int32_t cchOutput);
int32_t MimeEncodeTextA(int32_t nEncodingType, const char* lpszInput, int32_t cchInput, char* lpszOutput, int32_t cchOutput);
int32_t MimeEncodeTextW(int32_t nEncodingType, const char16_t* lpszInput, int32_t cchInput, char16_t* lpszOutput, int32_t cchOutput);
int32_t MimeDecodeTextExA(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char* lpszInput, int32_t cchInput, char* lpszOutput, int32_t cchOutput);
int32_t MimeDecodeTextExW(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char16_t* lpszInput, int32_t cchInput, char16_t* lpszOutput, int32_t cchOutput);
int32_t MimeEncodeTextExA(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char* lpszInput, int32_t cchInput, char* lpszOutput, int32_t cchOutput);
int32_t MimeEncodeTextExW(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char16_t* lpszInput, int32_t cchInput, char16_t* lpszOutput, int32_t cchOutput);
int32_t MimeLocalizeTextA(int32_t nCharacterSet, const char* lpszInput, int32_t cchInput, void* lpOutput, int32_t cbOutput);
/* The input is counted in 16-bit units but the output in bytes, since it goes to an untyped
   buffer. Size the two separately. */
int32_t MimeLocalizeTextW(int32_t nCharacterSet, const char16_t* lpszInput, int32_t cchInput, void* lpOutput, int32_t cbOutput);

/* message stores */
int32_t MimeCloseMessageStore(int32_t hStorage, int32_t bPurgeMessages);
int32_t MimeConvertMessageStoreA(const char* lpszOldFile, const char* lpszNewFile, uint32_t dwReserved);
int32_t MimeConvertMessageStoreW(const char16_t* lpszOldFile, const char16_t* lpszNewFile, uint32_t dwReserved);
int32_t MimeCopyMessageStoreA(int32_t hStorage, const char* lpszFileName);
int32_t MimeCopyMessageStoreW(int32_t hStorage, const char16_t* lpszFileName);
int32_t MimeDeleteStoredMessage(int32_t hStorage, int32_t nMessageId);
int32_t MimeFindStoredMessageA(int32_t hStorage, int32_t nMessageId, const char* lpszHeader, const char* lpszValue, uint32_t dwOptions);
int32_t MimeFindStoredMessageW(int32_t hStorage, int32_t nMessageId, const char16_t* lpszHeader, const char16_t* lpszValue, uint32_t dwOptions);
int32_t MimeFlushMessageStore(int32_t hStorage);
int32_t MimeGetStoredMessage(int32_t hStorage, int32_t nMessage, uint32_t dwOptions);
int32_t MimeGetStoredMessageCount(int32_t hStorage, int32_t* lpnLastMessage);
int32_t MimeOpenMessageStoreA(const char* lpszFileName, uint32_t dwOpenMode);
int32_t MimeOpenMessageStoreW(const char16_t* lpszFileName, uint32_t dwOpenMode);
int32_t MimePurgeMessageStore(int32_t hStorage);
/* Store, message number and message handle are all int32_t, so the compiler won't notice swapped
   arguments. The store comes first and the handle third. */
int32_t MimeReplaceStoredMessage(int32_t hStorage, int32_t nMessageId, int32_t hMessage, uint32_t dwReserved);
/* Here the message handle is second, directly after the store, unlike in the replace call above. */
int32_t MimeStoreMessage(int32_t hStorage, int32_t hMessage, uint32_t dwReserved);

#ifdef __cplusplus
}
#endif

#endif /* VIGIL_MIMEPACK_H */
