/* Constants and records common to both mail libraries (mimepack and mailsend):
 * the INITDATA record that their initialise functions fill, the trace flags and
 * the error codes (0x80040000 | n) reported through the per-thread last error.
 * Both public headers include this one.
 */
#ifndef VIGIL_MAILCOMMON_H
#define VIGIL_MAILCOMMON_H

#include <stdint.h>
#include <uchar.h>

/* ---- INITDATA: 156 bytes (A), 284 bytes (W) ------------------------------ */

#pragma pack(push, 4)
typedef struct INITDATAA {
  /* Seven 32-bit fields take 28 bytes and the 128 one-byte characters bring the record to 156,
     against 284 for the wide form, so the size also tells the two layouts apart. */
  uint32_t dwSize; /* 156 */
  /* The three version numbers are separate 32-bit fields, so comparing two versions means
     comparing major first, then minor, then build. */
  uint32_t dwVersionMajor;
  uint32_t dwVersionMinor;
  uint32_t dwVersionBuild;
  uint32_t dwOptions;
  /* The two reserved words keep szDescription at offset 28. Dropping one moves the text to offset
     24 and makes the size assertion below fail. */
  uint32_t dwReserved1;
  uint32_t dwReserved2;
  /* The text is stored in the record itself and not through a pointer, so the record owns nothing
     and can be copied as plain bytes. Its length is part of the binary layout and can't grow
     without changing dwSize. */
  char szDescription[128];
} INITDATAA;

/* The wide record repeats the seven leading fields at the same offsets, 0 to 27. Only the width of
   the text differs, so a field added to one record has to be added to the other to keep them
   parallel. */
typedef struct INITDATAW {
  /* 28 bytes of leading fields plus 128 two-byte characters, 28 + 256 = 284. */
  uint32_t dwSize; /* 284 */
  uint32_t dwVersionMajor;
  uint32_t dwVersionMinor;
  uint32_t dwVersionBuild;
  uint32_t dwOptions;
  uint32_t dwReserved1;
  uint32_t dwReserved2;
  /* char16_t is two bytes wide where wchar_t may be four. With a four-byte type the record would
     take 28 + 512 = 540 bytes and no longer match the documented size. */
  char16_t szDescription[128];
} INITDATAW;
#pragma pack(pop)

#ifdef __cplusplus
/* The sizes are checked at compile time because callers built separately share this layout. The
   fields are at most four bytes wide and already aligned, so packing to 4 leaves no padding to
   account for in the sums. */
static_assert(sizeof(INITDATAA) == 156, "INITDATA (A) is 156 bytes");
static_assert(sizeof(INITDATAW) == 284, "INITDATA (W) is 284 bytes");
#else
/* The same two checks for C callers, in the C11 spelling, so that a layout change fails to build
   in either language. */
_Static_assert(sizeof(INITDATAA) == 156, "INITDATA (A) is 156 bytes");
_Static_assert(sizeof(INITDATAW) == 284, "INITDATA (W) is 284 bytes");
#endif

/* ---- trace flags ----------------------------------------------------------- */

#define TRACE_DEFAULT 0x0U
/* This has the same value as TRACE_DEFAULT, with no bit set. It can't be detected with a bitwise
   AND; code has to compare the whole value with zero. */
#define TRACE_INFO 0x0U
/* This and the trace flags below are single bits and can be combined with OR: errors and warnings
   together are 0x1 | 0x2 = 0x3. */
#define TRACE_ERROR 0x1U
#define TRACE_WARNING 0x2U
/* A bit of its own, so it can be added to the error and warning bits: 0x1 | 0x2 | 0x4 = 0x7. */
#define TRACE_HEXDUMP 0x4U
/* This bit lies well away from the low three, so it combines with them without overlap: with
   errors and a hex dump the value is 0x1005. */
#define TRACE_PROCESS 0x1000U

/* ---- error codes (0x80040000 | n) ------------------------------------------ */

#define QZ_ERROR_NONE                                 0U
/* The low 16 bits hold n: 0x2711 is 10001, and 0x80040000 | 10001 gives 0x80042711. The top bit is
   set, so the code is negative when held in a signed 32-bit integer, as a failing HRESULT is. The
   U suffix keeps the constant unsigned. */
#define QZ_ERROR_NOT_HANDLE_OWNER                     0x80042711U
#define QZ_ERROR_FILE_NOT_FOUND                       0x80042712U
#define QZ_ERROR_FILE_NOT_CREATED                     0x80042713U
#define QZ_ERROR_OPERATION_CANCELED                   0x80042714U
#define QZ_ERROR_INVALID_FILE_TYPE                    0x80042715U
#define QZ_ERROR_INVALID_DEVICE                       0x80042716U
#define QZ_ERROR_TOO_MANY_PARAMETERS                  0x80042717U
#define QZ_ERROR_INVALID_FILE_NAME                    0x80042718U
#define QZ_ERROR_INVALID_FILE_HANDLE                  0x80042719U
#define QZ_ERROR_FILE_READ_FAILED                     0x8004271AU
#define QZ_ERROR_FILE_WRITE_FAILED                    0x8004271BU
/* EnumMessageHeadersW also reports this code when the caller's list size is zero or negative, so
   it doesn't always mean that an allocation failed. */
#define QZ_ERROR_OUT_OF_MEMORY                        0x8004271CU
#define QZ_ERROR_ACCESS_DENIED                        0x8004271DU
/* The message functions report this for arguments they can't work with, such as a null output
   buffer, a buffer size of zero or less, or a negative text offset. The handle is looked up first,
   so a bad handle isn't reported with this code by those functions. */
#define QZ_ERROR_INVALID_PARAMETER                    0x8004271EU
#define QZ_ERROR_CLIPBOARD_UNAVAILABLE                0x8004271FU
#define QZ_ERROR_CLIPBOARD_EMPTY                      0x80042720U
#define QZ_ERROR_FILE_EMPTY                           0x80042721U
#define QZ_ERROR_FILE_EXISTS                          0x80042722U
#define QZ_ERROR_END_OF_FILE                          0x80042723U
#define QZ_ERROR_DEVICE_NOT_FOUND                     0x80042724U
#define QZ_ERROR_DIRECTORY_NOT_FOUND                  0x80042725U
#define QZ_ERROR_INVALID_BUFFER                       0x80042726U
/* GetMessageTextA reports this, and returns -1, when text converted to UTF-8 no longer fits the
   caller's buffer with its terminator. Calling again with a larger buffer, or reading a smaller
   slice, gets past it. */
#define QZ_ERROR_BUFFER_TOO_SMALL                     0x80042727U
#define QZ_ERROR_NO_HANDLES                           0x80042728U
/* The numbers jump here from 10024 to 10035, so the codes can't be walked as one continuous range.
   From here n follows the Winsock error numbers: 10035 is also WSAEWOULDBLOCK. */
#define QZ_ERROR_OPERATION_WOULD_BLOCK                0x80042733U
#define QZ_ERROR_OPERATION_IN_PROGRESS                0x80042734U
#define QZ_ERROR_ALREADY_IN_PROGRESS                  0x80042735U
/* This is a different code from QZ_ERROR_INVALID_FILE_HANDLE above, so a caller that tests for one
   of them doesn't catch the other. */
#define QZ_ERROR_INVALID_HANDLE                       0x80042736U
#define QZ_ERROR_INVALID_ADDRESS                      0x80042737U
#define QZ_ERROR_INVALID_SIZE                         0x80042738U
#define QZ_ERROR_INVALID_PROTOCOL                     0x80042739U
#define QZ_ERROR_PROTOCOL_NOT_AVAILABLE               0x8004273AU
#define QZ_ERROR_PROTOCOL_NOT_SUPPORTED               0x8004273BU
#define QZ_ERROR_SOCKET_NOT_SUPPORTED                 0x8004273CU
#define QZ_ERROR_INVALID_OPTION                       0x8004273DU
#define QZ_ERROR_PROTOCOL_FAMILY                      0x8004273EU
#define QZ_ERROR_PROTOCOL_ADDRESS                     0x8004273FU
#define QZ_ERROR_ADDRESS_IN_USE                       0x80042740U
#define QZ_ERROR_ADDRESS_UNAVAILABLE                  0x80042741U
#define QZ_ERROR_NETWORK_UNAVAILABLE                  0x80042742U
#define QZ_ERROR_NETWORK_UNREACHABLE                  0x80042743U
#define QZ_ERROR_NETWORK_RESET                        0x80042744U
#define QZ_ERROR_CONNECTION_ABORTED                   0x80042745U
#define QZ_ERROR_CONNECTION_RESET                     0x80042746U
#define QZ_ERROR_OUT_OF_BUFFERS                       0x80042747U
#define QZ_ERROR_ALREADY_CONNECTED                    0x80042748U
#define QZ_ERROR_NOT_CONNECTED                        0x80042749U
#define QZ_ERROR_CONNECTION_SHUTDOWN                  0x8004274AU
/* n is 10060, the number of WSAETIMEDOUT. The value before it, 0x8004274B, has no name in this
   list. */
#define QZ_ERROR_OPERATION_TIMEOUT                    0x8004274CU
#define QZ_ERROR_CONNECTION_REFUSED                   0x8004274DU
#define QZ_ERROR_HOST_UNAVAILABLE                     0x80042750U
#define QZ_ERROR_HOST_UNREACHABLE                     0x80042751U
#define QZ_ERROR_TOO_MANY_PROCESSES                   0x80042753U
#define QZ_ERROR_TOO_MANY_THREADS                     0x80042755U
#define QZ_ERROR_TOO_MANY_SESSIONS                    0x80042756U
#define QZ_ERROR_INTERNAL_FAILURE                     0x80042762U
/* n is 10091, the number of WSASYSNOTREADY. The next two codes follow it as 10092 and 10093, in
   the order of the Winsock start-up errors. */
#define QZ_ERROR_NETWORK_NOT_READY                    0x8004276BU
#define QZ_ERROR_INVALID_VERSION                      0x8004276CU
#define QZ_ERROR_NETWORK_NOT_INITIALIZED              0x8004276DU
#define QZ_ERROR_REMOTE_SHUTDOWN                      0x80042775U
/* n moves to 11001 here, the start of the Winsock name lookup errors: this and the three codes
   below are 11001 to 11004. */
#define QZ_ERROR_INVALID_HOSTNAME                     0x80042AF9U
#define QZ_ERROR_HOSTNAME_NOT_FOUND                   0x80042AFAU
#define QZ_ERROR_HOSTNAME_REFUSED                     0x80042AFBU
#define QZ_ERROR_HOSTNAME_NOT_RESOLVED                0x80042AFCU
/* n is 12003 here, above the Winsock numbers used so far. QZ_ERROR_COMMAND_NOT_IMPLEMENTED below
   is a separate code, with n = 12217. */
#define QZ_ERROR_NOT_IMPLEMENTED                      0x80042EE3U
#define QZ_ERROR_UNKNOWN_LOCALHOST                    0x80042EE4U
#define QZ_ERROR_INVALID_HOSTADDRESS                  0x80042EE5U
#define QZ_ERROR_INVALID_SERVICE_PORT                 0x80042EE6U
#define QZ_ERROR_INVALID_SERVICE_NAME                 0x80042EE7U
#define QZ_ERROR_INVALID_EVENTID                      0x80042EE8U
#define QZ_ERROR_OPERATION_NOT_BLOCKING               0x80042EE9U
/* The security codes form a short run of their own, n = 12101 to 12106. */
#define QZ_ERROR_SECURITY_NOT_INITIALIZED             0x80042F45U
#define QZ_ERROR_SECURITY_CONTEXT                     0x80042F46U
#define QZ_ERROR_SECURITY_CREDENTIALS                 0x80042F47U
#define QZ_ERROR_SECURITY_CERTIFICATE                 0x80042F48U
#define QZ_ERROR_SECURITY_DECRYPTION                  0x80042F49U
#define QZ_ERROR_SECURITY_ENCRYPTION                  0x80042F4AU
/* Three codes speak of something unsupported: this one, QZ_ERROR_OPTION_NOT_SUPPORTED and
   QZ_ERROR_FEATURE_NOT_SUPPORTED. Their values differ, so a caller that treats them alike has to
   test for each. */
#define QZ_ERROR_OPERATION_NOT_SUPPORTED              0x80042FA9U
#define QZ_ERROR_INVALID_PROTOCOL_VERSION             0x80042FAAU
#define QZ_ERROR_NO_SERVER_RESPONSE                   0x80042FABU
#define QZ_ERROR_INVALID_SERVER_RESPONSE              0x80042FACU
#define QZ_ERROR_UNEXPECTED_SERVER_RESPONSE           0x80042FADU
#define QZ_ERROR_SERVER_TRANSACTION_FAILED            0x80042FAEU
#define QZ_ERROR_SERVICE_UNAVAILABLE                  0x80042FAFU
#define QZ_ERROR_SERVICE_NOT_READY                    0x80042FB0U
#define QZ_ERROR_SERVER_RESYNC_FAILED                 0x80042FB1U
#define QZ_ERROR_INVALID_PROXY_TYPE                   0x80042FB2U
#define QZ_ERROR_PROXY_REQUIRED                       0x80042FB3U
#define QZ_ERROR_INVALID_PROXY_LOGIN                  0x80042FB4U
#define QZ_ERROR_PROXY_RESYNC_FAILED                  0x80042FB5U
#define QZ_ERROR_INVALID_COMMAND                      0x80042FB6U
#define QZ_ERROR_INVALID_COMMAND_PARAMETER            0x80042FB7U
/* This value is not the one of QZ_ERROR_COMMAND_SEQUENCE further down, 0x80043064, although the
   names are close. */
#define QZ_ERROR_INVALID_COMMAND_SEQUENCE             0x80042FB8U
#define QZ_ERROR_COMMAND_NOT_IMPLEMENTED              0x80042FB9U
#define QZ_ERROR_COMMAND_NOT_AUTHORIZED               0x80042FBAU
#define QZ_ERROR_COMMAND_ABORTED                      0x80042FBBU
#define QZ_ERROR_OPTION_NOT_SUPPORTED                 0x80042FBCU
#define QZ_ERROR_REQUEST_NOT_COMPLETED                0x80042FBDU
#define QZ_ERROR_INVALID_USERNAME                     0x80042FBEU
#define QZ_ERROR_INVALID_PASSWORD                     0x80042FBFU
#define QZ_ERROR_INVALID_ACCOUNT                      0x80042FC0U
#define QZ_ERROR_ACCOUNT_REQUIRED                     0x80042FC1U
#define QZ_ERROR_INVALID_AUTHENTICATION_TYPE          0x80042FC2U
#define QZ_ERROR_AUTHENTICATION_REQUIRED              0x80042FC3U
#define QZ_ERROR_PROXY_AUTHENTICATION_REQUIRED        0x80042FC4U
#define QZ_ERROR_ALREADY_AUTHENTICATED                0x80042FC5U
#define QZ_ERROR_AUTHENTICATION_FAILED                0x80042FC6U
/* The numbering skips from 12230 to 12251 here, so a table indexed by n needs room for values that
   have no name. */
#define QZ_ERROR_NETWORK_ADAPTER                      0x80042FDBU
#define QZ_ERROR_INVALID_RECORD_TYPE                  0x80042FDCU
#define QZ_ERROR_INVALID_RECORD_NAME                  0x80042FDDU
#define QZ_ERROR_INVALID_RECORD_DATA                  0x80042FDEU
#define QZ_ERROR_CONNECTION_OPEN                      0x80042FDFU
#define QZ_ERROR_CONNECTION_CLOSED                    0x80042FE0U
#define QZ_ERROR_CONNECTION_PASSIVE                   0x80042FE1U
#define QZ_ERROR_CONNECTION_FAILED                    0x80042FE2U
#define QZ_ERROR_INVALID_SECURITY_LEVEL               0x80042FE3U
#define QZ_ERROR_CACHED_TLS_REQUIRED                  0x80042FE4U
#define QZ_ERROR_DATA_READ_ONLY                       0x80042FE5U
#define QZ_ERROR_DATA_WRITE_ONLY                      0x80042FE6U
/* Distinct from QZ_ERROR_END_OF_FILE and QZ_ERROR_END_OF_MESSAGE_DATA; a read loop has to test for
   the code that its own source reports. */
#define QZ_ERROR_END_OF_DATA                          0x80042FE7U
#define QZ_ERROR_REMOTE_FILE_UNAVAILABLE              0x80042FE8U
#define QZ_ERROR_INSUFFICIENT_STORAGE                 0x80042FE9U
#define QZ_ERROR_STORAGE_ALLOCATION                   0x80042FEAU
#define QZ_ERROR_DIRECTORY_EXISTS                     0x80042FEBU
#define QZ_ERROR_DIRECTORY_EMPTY                      0x80042FECU
#define QZ_ERROR_END_OF_DIRECTORY                     0x80042FEDU
#define QZ_ERROR_UNKNOWN_DIRECTORY_FORMAT             0x80042FEEU
#define QZ_ERROR_INVALID_RESOURCE                     0x80042FEFU
#define QZ_ERROR_RESOURCE_REDIRECTED                  0x80042FF0U
#define QZ_ERROR_RESOURCE_RESTRICTED                  0x80042FF1U
#define QZ_ERROR_RESOURCE_NOT_MODIFIED                0x80042FF2U
#define QZ_ERROR_RESOURCE_NOT_FOUND                   0x80042FF3U
#define QZ_ERROR_RESOURCE_CONFLICT                    0x80042FF4U
#define QZ_ERROR_RESOURCE_REMOVED                     0x80042FF5U
#define QZ_ERROR_CONTENT_LENGTH_REQUIRED              0x80042FF6U
#define QZ_ERROR_REQUEST_PRECONDITION                 0x80042FF7U
#define QZ_ERROR_UNSUPPORTED_MEDIA_TYPE               0x80042FF8U
#define QZ_ERROR_INVALID_CONTENT_RANGE                0x80042FF9U
/* CurrentPart reports this when no part is current, as after the last part has been deleted, so
   many part-level calls can end with it. AddPart reports it too when the message already holds
   kMaxParts parts. */
#define QZ_ERROR_INVALID_MESSAGE_PART                 0x80042FFAU
/* SetHeader reports this for a name it can't normalise, and the header getters and
   DeleteMessageHeaderA report it for a header that isn't there. A caller can't tell a malformed
   name from an absent header by this code. */
#define QZ_ERROR_INVALID_MESSAGE_HEADER               0x80042FFBU
/* GetMessageBoundaryA reports this when the level of the part is outside 0 to kMaxLevels - 1. A
   valid level without a boundary gives a null result without this code. */
#define QZ_ERROR_INVALID_MESSAGE_BOUNDARY             0x80042FFCU
#define QZ_ERROR_NO_FILE_ATTACHMENT                   0x80042FFDU
#define QZ_ERROR_UNKNOWN_FILE_TYPE                    0x80042FFEU
#define QZ_ERROR_DATA_NOT_ENCODED                     0x80042FFFU
/* The hexadecimal digits carry here, 0x2FFF to 0x3000, but n simply goes from 12287 to 12288. */
#define QZ_ERROR_DATA_NOT_DECODED                     0x80043000U
#define QZ_ERROR_FILE_NOT_ENCODED                     0x80043001U
#define QZ_ERROR_FILE_NOT_DECODED                     0x80043002U
#define QZ_ERROR_NO_MESSAGE_TEXT                      0x80043003U
/* CheckTextPart and SetTextType report this for a charset number that CharsetValid refuses.
   QZ_ERROR_INVALID_CHARSET near the end of the list is another value, so a test for a bad part
   charset must use this one. */
#define QZ_ERROR_INVALID_CHARACTER_SET                0x80043004U
/* SetTextType reports this for an encoding without a name. CheckTextPart is stricter and reports
   it for anything but 7-bit, 8-bit, quoted-printable and base64. */
#define QZ_ERROR_INVALID_ENCODING_TYPE                0x80043005U
#define QZ_ERROR_INVALID_MESSAGE_NUMBER               0x80043006U
#define QZ_ERROR_NO_RETURN_ADDRESS                    0x80043007U
#define QZ_ERROR_NO_VALID_RECIPIENTS                  0x80043008U
#define QZ_ERROR_INVALID_RECIPIENT                    0x80043009U
#define QZ_ERROR_RELAY_NOT_AUTHORIZED                 0x8004300AU
#define QZ_ERROR_MAILBOX_UNAVAILABLE                  0x8004300BU
#define QZ_ERROR_MAILBOX_READONLY                     0x8004300CU
#define QZ_ERROR_MAILBOX_NOT_SELECTED                 0x8004300DU
#define QZ_ERROR_INVALID_MAILBOX                      0x8004300EU
#define QZ_ERROR_INVALID_DOMAIN                       0x8004300FU
#define QZ_ERROR_INVALID_SENDER                       0x80043010U
#define QZ_ERROR_MESSAGE_NOT_DELIVERED                0x80043011U
#define QZ_ERROR_END_OF_MESSAGE_DATA                  0x80043012U
#define QZ_ERROR_INVALID_MESSAGE_SIZE                 0x80043013U
#define QZ_ERROR_MESSAGE_NOT_CREATED                  0x80043014U
#define QZ_ERROR_NO_MORE_MAILBOXES                    0x80043015U
#define QZ_ERROR_INVALID_EMULATION_TYPE               0x80043016U
#define QZ_ERROR_INVALID_FONT_HANDLE                  0x80043017U
#define QZ_ERROR_INVALID_FONT_NAME                    0x80043018U
#define QZ_ERROR_INVALID_PACKET_SIZE                  0x80043019U
#define QZ_ERROR_INVALID_PACKET_DATA                  0x8004301AU
#define QZ_ERROR_INVALID_PACKET_ID                    0x8004301BU
#define QZ_ERROR_PACKET_TTL_EXPIRED                   0x8004301CU
#define QZ_ERROR_INVALID_NEWSGROUP                    0x8004301DU
#define QZ_ERROR_NO_NEWSGROUP_SELECTED                0x8004301EU
#define QZ_ERROR_EMPTY_NEWSGROUP                      0x8004301FU
#define QZ_ERROR_INVALID_ARTICLE                      0x80043020U
#define QZ_ERROR_NO_ARTICLE_SELECTED                  0x80043021U
#define QZ_ERROR_FIRST_ARTICLE                        0x80043022U
#define QZ_ERROR_LAST_ARTICLE                         0x80043023U
#define QZ_ERROR_ARTICLE_EXISTS                       0x80043024U
#define QZ_ERROR_ARTICLE_REJECTED                     0x80043025U
#define QZ_ERROR_ARTICLE_TRANSFER_FAILED              0x80043026U
#define QZ_ERROR_ARTICLE_POSTING_DENIED               0x80043027U
#define QZ_ERROR_ARTICLE_POSTING_FAILED               0x80043028U
#define QZ_ERROR_INVALID_DATE_FORMAT                  0x80043029U
#define QZ_ERROR_FEATURE_NOT_SUPPORTED                0x8004302AU
#define QZ_ERROR_INVALID_FORM_HANDLE                  0x8004302BU
#define QZ_ERROR_INVALID_FORM_ACTION                  0x8004302CU
#define QZ_ERROR_INVALID_FORM_METHOD                  0x8004302DU
#define QZ_ERROR_INVALID_FORM_TYPE                    0x8004302EU
#define QZ_ERROR_INVALID_FORM_FIELD                   0x8004302FU
#define QZ_ERROR_EMPTY_FORM                           0x80043030U
#define QZ_ERROR_MAXIMUM_CONNECTIONS                  0x80043031U
#define QZ_ERROR_THREAD_CREATION_FAILED               0x80043032U
#define QZ_ERROR_INVALID_THREAD_HANDLE                0x80043033U
#define QZ_ERROR_THREAD_TERMINATED                    0x80043034U
#define QZ_ERROR_THREAD_DEADLOCK                      0x80043035U
#define QZ_ERROR_INVALID_CLIENT_MONIKER               0x80043036U
#define QZ_ERROR_CLIENT_MONIKER_EXISTS                0x80043037U
#define QZ_ERROR_SERVER_INACTIVE                      0x80043038U
#define QZ_ERROR_SERVER_SUSPENDED                     0x80043039U
#define QZ_ERROR_NO_MESSAGE_STORE                     0x8004303AU
#define QZ_ERROR_MESSAGE_STORE_CHANGED                0x8004303BU
#define QZ_ERROR_MESSAGE_NOT_FOUND                    0x8004303CU
#define QZ_ERROR_MESSAGE_DELETED                      0x8004303DU
/* A checksum mismatch and QZ_ERROR_FILE_DIGEST_MISMATCH, at the end of the list, are two codes
   with different values. */
#define QZ_ERROR_FILE_CHECKSUM_MISMATCH               0x8004303EU
#define QZ_ERROR_FILE_SIZE_MISMATCH                   0x8004303FU
#define QZ_ERROR_INVALID_FEED_URL                     0x80043040U
#define QZ_ERROR_INVALID_FEED_FORMAT                  0x80043041U
#define QZ_ERROR_INVALID_FEED_VERSION                 0x80043042U
#define QZ_ERROR_CHANNEL_EMPTY                        0x80043043U
#define QZ_ERROR_INVALID_ITEM_NUMBER                  0x80043044U
#define QZ_ERROR_ITEM_NOT_FOUND                       0x80043045U
#define QZ_ERROR_ITEM_EMPTY                           0x80043046U
#define QZ_ERROR_INVALID_ITEM_PROPERTY                0x80043047U
#define QZ_ERROR_ITEM_PROPERTY_NOT_FOUND              0x80043048U
#define QZ_ERROR_INVALID_CHANNEL_TITLE                0x80043049U
#define QZ_ERROR_INVALID_CHANNEL_LINK                 0x8004304AU
#define QZ_ERROR_INVALID_CHANNEL_DESCRIPTION          0x8004304BU
#define QZ_ERROR_INVALID_ITEM_TEXT                    0x8004304CU
#define QZ_ERROR_INVALID_ITEM_LINK                    0x8004304DU
#define QZ_ERROR_INVALID_SERVICE_TYPE                 0x8004304EU
#define QZ_ERROR_SERVICE_SUSPENDED                    0x8004304FU
#define QZ_ERROR_SERVICE_RESTRICTED                   0x80043050U
#define QZ_ERROR_INVALID_PROVIDER_NAME                0x80043051U
#define QZ_ERROR_INVALID_PHONE_NUMBER                 0x80043052U
#define QZ_ERROR_GATEWAY_NOT_FOUND                    0x80043053U
#define QZ_ERROR_MESSAGE_TOO_LONG                     0x80043054U
#define QZ_ERROR_INVALID_PROVIDER_DATA                0x80043055U
#define QZ_ERROR_INVALID_GATEWAY_DATA                 0x80043056U
#define QZ_ERROR_MULTIPLE_PROVIDERS                   0x80043057U
#define QZ_ERROR_PROVIDER_NOT_FOUND                   0x80043058U
#define QZ_ERROR_INVALID_MESSAGE_SERVICE              0x80043059U
#define QZ_ERROR_INVALID_MESSAGE_FORMAT               0x8004305AU
#define QZ_ERROR_INVALID_CONFIGURATION                0x8004305BU
#define QZ_ERROR_SERVER_ACTIVE                        0x8004305CU
#define QZ_ERROR_SERVER_PORT_BOUND                    0x8004305DU
#define QZ_ERROR_INVALID_CLIENT_SESSION               0x8004305EU
#define QZ_ERROR_CLIENT_NOT_IDENTIFIED                0x8004305FU
#define QZ_ERROR_INVALID_CLIENT_STATE                 0x80043060U
#define QZ_ERROR_INVALID_RESULT_CODE                  0x80043061U
#define QZ_ERROR_COMMAND_REQUIRED                     0x80043062U
#define QZ_ERROR_COMMAND_DISABLED                     0x80043063U
#define QZ_ERROR_COMMAND_SEQUENCE                     0x80043064U
#define QZ_ERROR_COMMAND_COMPLETED                    0x80043065U
#define QZ_ERROR_INVALID_PROGRAM_NAME                 0x80043066U
#define QZ_ERROR_INVALID_REQUEST_HEADER               0x80043067U
#define QZ_ERROR_INVALID_VIRTUAL_HOST                 0x80043068U
#define QZ_ERROR_VIRTUAL_HOST_NOT_FOUND               0x80043069U
#define QZ_ERROR_TOO_MANY_VIRTUAL_HOSTS               0x8004306AU
#define QZ_ERROR_INVALID_VIRTUAL_PATH                 0x8004306BU
#define QZ_ERROR_VIRTUAL_PATH_NOT_FOUND               0x8004306CU
#define QZ_ERROR_TOO_MANY_VIRTUAL_PATHS               0x8004306DU
#define QZ_ERROR_INVALID_TASK                         0x8004306EU
#define QZ_ERROR_TASK_ACTIVE                          0x8004306FU
#define QZ_ERROR_TASK_QUEUED                          0x80043070U
#define QZ_ERROR_TASK_SUSPENDED                       0x80043071U
#define QZ_ERROR_TASK_FINISHED                        0x80043072U
#define QZ_ERROR_INVALID_ACCOUNT_UUID                 0x80043073U
#define QZ_ERROR_INVALID_ACCOUNT_ID                   0x80043074U
/* The two values before this one, 0x80043075 and 0x80043076, are not named here, so n goes from
   12404 to 12407. */
#define QZ_ERROR_INVALID_APPID                        0x80043077U
#define QZ_ERROR_INVALID_APIKEY                       0x80043078U
#define QZ_ERROR_ACCOUNT_EXISTS                       0x80043079U
#define QZ_ERROR_ACCOUNT_NOT_CREATED                  0x8004307AU
#define QZ_ERROR_ACCOUNT_NOT_FOUND                    0x8004307BU
#define QZ_ERROR_ACCOUNT_NOT_EXPIRED                  0x8004307CU
#define QZ_ERROR_ACCOUNT_NOT_UPDATED                  0x8004307DU
#define QZ_ERROR_ACCOUNT_EXPIRED                      0x8004307EU
#define QZ_ERROR_ACCOUNT_REVOKED                      0x8004307FU
#define QZ_ERROR_APIKEY_NOT_CREATED                   0x80043080U
#define QZ_ERROR_APIKEY_NOT_FOUND                     0x80043081U
#define QZ_ERROR_APIKEY_NOT_EXPIRED                   0x80043082U
#define QZ_ERROR_APIKEY_NOT_UNIQUE                    0x80043083U
#define QZ_ERROR_APIKEY_NOT_UPDATED                   0x80043084U
#define QZ_ERROR_APIKEY_NOT_DELETED                   0x80043085U
#define QZ_ERROR_APIKEY_EXISTS                        0x80043086U
#define QZ_ERROR_APIKEY_EXPIRED                       0x80043087U
#define QZ_ERROR_APIKEY_REVOKED                       0x80043088U
#define QZ_ERROR_APIKEY_APPID                         0x80043089U
#define QZ_ERROR_INVALID_TOKEN                        0x8004308AU
#define QZ_ERROR_TOKEN_NOT_CREATED                    0x8004308BU
#define QZ_ERROR_TOKEN_NOT_FOUND                      0x8004308CU
#define QZ_ERROR_TOKEN_NOT_EXPIRED                    0x8004308DU
#define QZ_ERROR_TOKEN_NOT_UPDATED                    0x8004308EU
#define QZ_ERROR_TOKEN_NOT_DELETED                    0x8004308FU
#define QZ_ERROR_TOKEN_EXPIRED                        0x80043090U
#define QZ_ERROR_TOKEN_REVOKED                        0x80043091U
#define QZ_ERROR_NO_APIKEYS_FOUND                     0x80043092U
#define QZ_ERROR_NO_TOKENS_FOUND                      0x80043093U
#define QZ_ERROR_NO_TOKENS_REVOKED                    0x80043094U
#define QZ_ERROR_INVALID_STORAGE_OBJECT               0x80043095U
#define QZ_ERROR_STORAGE_OBJECT_READONLY              0x80043096U
#define QZ_ERROR_STORAGE_OBJECT_EXPIRED               0x80043097U
#define QZ_ERROR_STORAGE_OBJECT_SIZE                  0x80043098U
#define QZ_ERROR_STORAGE_OBJECT_DIGEST                0x80043099U
#define QZ_ERROR_STORAGE_OBJECT_EXISTS                0x8004309AU
#define QZ_ERROR_STORAGE_OBJECT_MODIFIED              0x8004309BU
#define QZ_ERROR_STORAGE_OBJECT_NOT_OWNER             0x8004309CU
#define QZ_ERROR_STORAGE_OBJECT_NOT_FOUND             0x8004309DU
#define QZ_ERROR_STORAGE_OBJECT_NOT_CREATED           0x8004309EU
#define QZ_ERROR_STORAGE_OBJECT_NOT_MODIFIED          0x8004309FU
#define QZ_ERROR_STORAGE_OBJECT_NOT_RENAMED           0x800430A0U
#define QZ_ERROR_STORAGE_FOLDER_EMPTY                 0x800430A1U
#define QZ_ERROR_STORAGE_ACCOUNT_QUOTA                0x800430A2U
#define QZ_ERROR_STORAGE_ACCOUNT_LIMIT                0x800430A3U
#define QZ_ERROR_INVALID_STORAGE_TYPE                 0x800430A4U
#define QZ_ERROR_INVALID_STORAGE_PROVIDER             0x800430A5U
#define QZ_ERROR_INVALID_STORAGE_REGION               0x800430A6U
#define QZ_ERROR_INVALID_STORAGE_CONTAINER            0x800430A7U
#define QZ_ERROR_INVALID_STORAGE_LABEL                0x800430A8U
#define QZ_ERROR_INVALID_QUEUE_HANDLE                 0x800430A9U
#define QZ_ERROR_INVALID_QUEUE_FILE                   0x800430AAU
#define QZ_ERROR_QUEUE_RUNNING                        0x800430ABU
#define QZ_ERROR_QUEUE_STOPPED                        0x800430ACU
#define QZ_ERROR_QUEUE_EMPTY                          0x800430ADU
#define QZ_ERROR_QUEUE_PAUSED                         0x800430AEU
#define QZ_ERROR_QUEUE_LOCKED                         0x800430AFU
#define QZ_ERROR_FILE_NOT_QUEUED                      0x800430B0U
#define QZ_ERROR_END_OF_QUEUE                         0x800430B1U
#define QZ_ERROR_TOO_MANY_FILES                       0x800430B2U
#define QZ_ERROR_NO_QUEUED_TRANSFER                   0x800430B3U
#define QZ_ERROR_INVALID_X509_CERTIFICATE             0x800430B4U
#define QZ_ERROR_INVALID_PKCS12_CERTIFICIATE          0x800430B5U
#define QZ_ERROR_INVALID_CIPHER_SUITE                 0x800430B6U
#define QZ_ERROR_DEPRECATED_CIPHER_SUITE              0x800430B7U
#define QZ_ERROR_INVALID_CERTIFICATE_CHAIN            0x800430B8U
#define QZ_ERROR_INVALID_PRIVATE_KEY                  0x800430B9U
#define QZ_ERROR_INVALID_API_SESSION                  0x800430BAU
#define QZ_ERROR_EXPIRED_API_SESSION                  0x800430BBU
#define QZ_ERROR_INVALID_API_TOKEN                    0x800430BCU
#define QZ_ERROR_EXPIRED_API_TOKEN                    0x800430BDU
#define QZ_ERROR_INVALID_API_AUTHID                   0x800430BEU
#define QZ_ERROR_INVALID_API_ENDPOINT                 0x800430BFU
#define QZ_ERROR_INVALID_API_PAYLOAD                  0x800430C0U
#define QZ_ERROR_UNKNOWN_SESSION_OWNER                0x800430C1U
#define QZ_ERROR_REVOKED_SESSION_AUTH                 0x800430C2U
#define QZ_ERROR_INVALID_URL_SCHEME                   0x800430C3U
#define QZ_ERROR_INVALID_URL_HOST                     0x800430C4U
#define QZ_ERROR_INVALID_URL_PORT                     0x800430C5U
#define QZ_ERROR_INVALID_URL_PATH                     0x800430C6U
#define QZ_ERROR_INVALID_CONTENT_TYPE                 0x800430C7U
#define QZ_ERROR_UNKNOWN_CONTENT_TYPE                 0x800430C8U
/* Not the code that the text part functions give for a bad charset; those use
   QZ_ERROR_INVALID_CHARACTER_SET, 0x80043004. */
#define QZ_ERROR_INVALID_CHARSET                      0x800430C9U
#define QZ_ERROR_INVALID_CODEPAGE                     0x800430CAU
#define QZ_ERROR_INVALID_HEADER_TYPE                  0x800430CBU
#define QZ_ERROR_INVALID_HEADER_NAME                  0x800430CCU
#define QZ_ERROR_INVALID_HEADER_VALUE                 0x800430CDU
/* GetMessageHeaderA and DeleteMessageHeaderA don't use this code for an absent header; they report
   QZ_ERROR_INVALID_MESSAGE_HEADER. */
#define QZ_ERROR_HEADER_NOT_FOUND                     0x800430CEU
#define QZ_ERROR_INVALID_DIGEST_TYPE                  0x800430CFU
#define QZ_ERROR_INVALID_DIGEST_VALUE                 0x800430D0U
#define QZ_ERROR_FILE_DIGEST_MISMATCH                 0x800430D1U
#define QZ_ERROR_FILE_CONTENT_MISMATCH                0x800430D2U
/* This is the highest code in the list, n = 12499. Any n has to stay below 0x10000, because a
   larger one would run into the 0x8004 in the upper half. */
#define QZ_ERROR_FILE_TIME_MISMATCH                   0x800430D3U

#endif /* VIGIL_MAILCOMMON_H */
