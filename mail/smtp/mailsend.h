/* mailsend: SMTP client library with a flat C interface.
 *
 * Every function that takes or returns text has an A form (UTF-8) and a W form (UTF-16,
 * char16_t); sizes given to W forms count UTF-16 units. Sessions are reached through
 * 32-bit handles; records pass by pointer and stay the caller's. A failing call returns
 * the value its description names (INVALID_CLIENT / SMTP_ERROR, 0) and sets the calling
 * thread's last error (SmtpGetLastError, SmtpGetErrorString).
 *
 * Records that carry text pointers have their pointers at the platform's width: the
 * 32-bit sizes noted beside them hold for 32-bit builds, and a dwSize field is set to
 * sizeof the record on the platform (the *_SIZE macros below).
 */
#ifndef VIGIL_MAILSEND_H
#define VIGIL_MAILSEND_H

#include <stdint.h>
#include <uchar.h>

/* INITDATA, the trace flags and the QZ_ERROR_* codes, shared with mimepack. */
#include "../mime/mailcommon.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Defines the binary interface between callers and the library: constants, plain C records and
   exported functions, followed by compile-time checks of the record sizes. A connect call yields a
   handle, and the session, transfer and event functions take that handle as their first argument;
   the submit functions take server and message records instead. Events come back through a
   callback or an event target, and task functions work on separate unsigned task numbers. Values
   and field order are part of the interface, so changing them breaks programs already built
   against it. */
#define MAILSEND_API __attribute__((visibility("default")))

/* A handle is the process's base value plus the index of a table entry: base 0x1045 and entry 2
   give 0x1047. A freed entry can be given out again, so a handle kept after its session has gone
   may come to name a different session. */
typedef int32_t HCLIENT;

/* ---- handles and results ---- */
#define INVALID_CLIENT (-1)
/* Functions such as SmtpDisableEvents return 0 for success and this value for failure, while
   SmtpInitializeA returns 1 for success and 0 for failure. Compare with the value a function
   documents rather than testing for non-zero. */
#define SMTP_ERROR (-1)

/* ---- ports, time-out ---- */
#define SMTP_PORT_DEFAULT 25
/* On 465 the TLS handshake comes before any SMTP text. Sessions on 25 and 587 begin in clear text
   and can change to TLS with STARTTLS. */
#define SMTP_PORT_SECURE 465
#define SMTP_PORT_SUBMIT 587
#define SMTP_TIMEOUT 20

/* ---- connect options ---- */
#define SMTP_OPTION_NONE 0x0U
#define SMTP_OPTION_EXTENDED 0x1U
/* The default is a bit of its own, not zero. Passing 0x80000 alone therefore drops the extended
   option, while 0x80001 keeps it beside free threading. */
#define SMTP_OPTION_DEFAULT SMTP_OPTION_EXTENDED
#define SMTP_OPTION_TUNNEL 0x400U
#define SMTP_OPTION_TRUSTEDSITE 0x800U
#define SMTP_OPTION_SECURE 0x1000U
/* Same value as SMTP_OPTION_SECURE, so the library cannot tell which of the two names a caller
   used. The implicit form has its own bit. */
#define SMTP_OPTION_SECURE_EXPLICIT 0x1000U
#define SMTP_OPTION_SECURE_IMPLICIT 0x2000U
#define SMTP_OPTION_SECURE_FALLBACK 0x8000U
#define SMTP_OPTION_PREFER_IPV6 0x40000U
/* With this bit set, FindSession skips the comparison of the calling thread with the session's
   owner. The bit adds no locking there, so callers that share a session must still order their own
   calls. */
#define SMTP_OPTION_FREETHREAD 0x80000U

/* ---- session status ---- */
#define SMTP_STATUS_UNUSED 0
/* Status values are consecutive numbers, not bits. SMTP_STATUS_READ is 3, which equals IDLE |
   CONNECT, so compare with == and do not test with a mask. */
#define SMTP_STATUS_IDLE 1
#define SMTP_STATUS_CONNECT 2
#define SMTP_STATUS_READ 3
#define SMTP_STATUS_WRITE 4
#define SMTP_STATUS_DISCONNECT 5

/* ---- extensions announced by the server (EHLO) ---- */
#define SMTP_EXTOPT_EXPN 0x1U
#define SMTP_EXTOPT_VRFY 0x2U
#define SMTP_EXTOPT_DSN 0x4U
#define SMTP_EXTOPT_SIZE 0x8U
#define SMTP_EXTOPT_ETRN 0x10U
#define SMTP_EXTOPT_8BITMIME 0x20U
/* The authentication bits here differ from the SMTP_AUTH_ numbers: LOGIN is 0x40 here and 0 there,
   PLAIN 0x1000 here and 1 there. Code that picks a method from the announced extensions has to map
   one set to the other. */
#define SMTP_EXTOPT_AUTHLOGIN 0x40U
#define SMTP_EXTOPT_STARTTLS 0x80U
#define SMTP_EXTOPT_UTF8 0x100U
#define SMTP_EXTOPT_AUTHPLAIN 0x1000U
#define SMTP_EXTOPT_CRAM_MD5 0x2000U
#define SMTP_EXTOPT_XOAUTH2 0x4000U
#define SMTP_EXTOPT_BEARER 0x8000U

/* ---- authentication methods ---- */
#define SMTP_AUTH_LOGIN 0
/* Zero is LOGIN itself, so a zeroed nAuthType cannot be told from an explicit request for that
   method. */
#define SMTP_AUTH_DEFAULT SMTP_AUTH_LOGIN
#define SMTP_AUTH_PLAIN 1
#define SMTP_AUTH_CRAM_MD5 2
#define SMTP_AUTH_XOAUTH2 3
#define SMTP_AUTH_BEARER 4

/* ---- delivery status notification options ---- */
#define SMTP_NOTIFY_DEFAULT 0x0U
/* Not the same as the default: 0 makes no request about notifications, while this bit asks for
   none to be sent. In the DSN extension NEVER stands alone and is not combined with success,
   failure or delay. */
#define SMTP_NOTIFY_NEVER 0x1U
#define SMTP_NOTIFY_SUCCESS 0x2U
#define SMTP_NOTIFY_FAILURE 0x4U
#define SMTP_NOTIFY_DELAY 0x8U
/* The two RETURN bits concern how much of the message a report carries, not when it is sent, so
   they combine with the NOTIFY bits. Success, failure and headers together are 0x2 | 0x4 | 0x10 =
   0x16. */
#define SMTP_RETURN_HEADERS 0x10U
#define SMTP_RETURN_MESSAGE 0x20U

/* ---- message sources ---- */
#define SMTP_MESSAGE_DEFAULT 0
/* Message sources are alternatives, not flags: MEMORY | FILE would give 3, which is
   SMTP_MESSAGE_CLIPBOARD. */
#define SMTP_MESSAGE_MEMORY 1
#define SMTP_MESSAGE_FILE 2
#define SMTP_MESSAGE_CLIPBOARD 3
#define SMTP_MESSAGE_HGLOBAL 4

/* ---- events ---- */
#define SMTP_EVENT_CONNECT 0x1U
/* The position of an event's bit is also the number of its callback slot: SMTP_EVENT_TIMEOUT,
   0x10, uses slot 4. FireEvent searches eight slots, so an event added at 0x100 would find none
   and reach neither callback nor target until the slots and that search are extended. */
#define SMTP_EVENT_DISCONNECT 0x2U
#define SMTP_EVENT_READ 0x4U
#define SMTP_EVENT_WRITE 0x8U
#define SMTP_EVENT_TIMEOUT 0x10U
#define SMTP_EVENT_CANCEL 0x20U
#define SMTP_EVENT_COMMAND 0x40U
#define SMTP_EVENT_PROGRESS 0x80U

/* ---- tasks ---- */
#define SMTP_TASK_DEFAULT 0
#define SMTP_TASK_ACTIVE 1
#define SMTP_TASK_SUSPENDED 2
/* The value after SUSPENDED is 4, not 3, so the three states occupy separate bits and can be told
   apart in a mask. */
#define SMTP_TASK_FINISHED 4

/* ---- security ---- */
#define SECURITY_PROTOCOL_NONE 0x0U
#define SECURITY_PROTOCOL_SSL2 0x1U
#define SECURITY_PROTOCOL_SSL3 0x2U
#define SECURITY_PROTOCOL_TLS10 0x4U
#define SECURITY_PROTOCOL_TLS11 0x8U
#define SECURITY_PROTOCOL_TLS12 0x10U
#define SECURITY_PROTOCOL_TLS13 0x20U
#define SECURITY_PROTOCOL_SSH1 0x100U
#define SECURITY_PROTOCOL_SSH2 0x200U
#define SECURITY_PROTOCOL_UNKNOWN 0x1000U
/* The group masks are written as plain numbers and have to be kept in step with the bits above:
   SSL is 0x1 | 0x2 = 0x3, TLS1 is 0x4 | 0x8 | 0x10 = 0x1C, and TLS adds 0x20 to make 0x3C. A new
   protocol bit is not part of a group until that group's number is changed too. */
#define SECURITY_PROTOCOL_SSL 0x3U
#define SECURITY_PROTOCOL_TLS1 0x1CU
#define SECURITY_PROTOCOL_TLS 0x3CU
#define SECURITY_PROTOCOL_SSH 0x300U
/* Narrower than SECURITY_PROTOCOL_TLS: 0x10 | 0x20 covers TLS 1.2 and 1.3, so a caller who needs
   TLS 1.0 or 1.1 must name those bits. */
#define SECURITY_PROTOCOL_DEFAULT 0x30U

#define SECURITY_CIPHER_NONE 0x0U
/* Cipher, hash and key exchange values are separate sets that reuse the same numbers. 0x4 is RC5
   as a cipher, SHA-256 as a hash and DH as a key exchange, so a value has a meaning only together
   with the field it came from. */
#define SECURITY_CIPHER_RC2 0x1U
#define SECURITY_CIPHER_RC4 0x2U
#define SECURITY_CIPHER_RC5 0x4U
#define SECURITY_CIPHER_DES 0x8U
#define SECURITY_CIPHER_3DES 0x10U
#define SECURITY_CIPHER_DESX 0x20U
#define SECURITY_CIPHER_AES 0x40U
#define SECURITY_CIPHER_SKIPJACK 0x80U
#define SECURITY_CIPHER_UNKNOWN 0x1000U

#define SECURITY_HASH_NONE 0x0U
#define SECURITY_HASH_MD5 0x1U
#define SECURITY_HASH_SHA1 0x2U
#define SECURITY_HASH_SHA256 0x4U
#define SECURITY_HASH_SHA384 0x8U
#define SECURITY_HASH_SHA512 0x10U
#define SECURITY_HASH_UNKNOWN 0x1000U

#define SECURITY_KEYEX_NONE 0x0U
#define SECURITY_KEYEX_RSA 0x1U
#define SECURITY_KEYEX_KEA 0x2U
#define SECURITY_KEYEX_DH 0x4U
#define SECURITY_KEYEX_ECDH 0x8U
#define SECURITY_KEYEX_UNKNOWN 0x1000U

/* Numbering starts at 1, so a zeroed dwCertStatus matches none of these results. They are
   alternatives, not bits: 3 is EXPIRED, not VALID with NOMATCH. */
#define SECURITY_CERTIFICATE_VALID 1
#define SECURITY_CERTIFICATE_NOMATCH 2
#define SECURITY_CERTIFICATE_EXPIRED 3
#define SECURITY_CERTIFICATE_REVOKED 4
#define SECURITY_CERTIFICATE_UNTRUSTED 5
#define SECURITY_CERTIFICATE_INVALID 6

/* Certificate store location bits of SECURITYCREDENTIALS.dwOptions. */
#define SECURITY_CERTIFICATE_USER 0x1U
/* These location bits overlap in number with the certificate results above; 0x2 is also
   SECURITY_CERTIFICATE_NOMATCH. Use them in dwOptions and the results in dwCertStatus. */
#define SECURITY_CERTIFICATE_MACHINE 0x2U
#define SECURITY_CERTIFICATE_PFXFILE 0x4U

/* ---- records ---- */

/* The server of a one-call submission (28 bytes on 32-bit builds). */
typedef struct SMTPSERVERA {
  const char* lpszHostName;
  const char* lpszUserName;
  const char* lpszPassword;
  int32_t nHostPort;
  int32_t nTimeout;
  uint32_t dwOptions;
  /* Completes four 32-bit fields, 16 bytes, after the three pointers. The record thus ends on a
     pointer boundary: 12 + 16 = 28 bytes with 32-bit pointers, 24 + 16 = 40 with 64-bit ones. */
  uint32_t dwReserved;
} SMTPSERVERA;

/* Mirrors SMTPSERVERA field by field, differing in the character type alone. Make a change to
   either record in both, in the same place: the size checks at the end do not notice two swapped
   fields of equal size. */
typedef struct SMTPSERVERW {
  const char16_t* lpszHostName;
  const char16_t* lpszUserName;
  const char16_t* lpszPassword;
  int32_t nHostPort;
  int32_t nTimeout;
  uint32_t dwOptions;
  uint32_t dwReserved;
} SMTPSERVERW;

/* The message of a one-call submission (44 bytes on 32-bit builds). */
typedef struct SMTPMESSAGEA {
  const char* lpszFrom;
  const char* lpszTo;
  const char* lpszCc;
  const char* lpszBcc;
  const char* lpszSubject;
  const char* lpszText;
  const char* lpszHTML;
  const char* lpszAttach;
  int32_t nCharSet;
  int32_t nEncType;
  /* The eight pointers and three 32-bit fields take 76 bytes with 64-bit pointers, which alignment
     rounds up to 80. The last four bytes are padding, so do not compare records byte by byte. */
  uint32_t dwReserved;
} SMTPMESSAGEA;

typedef struct SMTPMESSAGEW {
  const char16_t* lpszFrom;
  const char16_t* lpszTo;
  const char16_t* lpszCc;
  const char16_t* lpszBcc;
  const char16_t* lpszSubject;
  const char16_t* lpszText;
  const char16_t* lpszHTML;
  const char16_t* lpszAttach;
  int32_t nCharSet;
  int32_t nEncType;
  uint32_t dwReserved;
} SMTPMESSAGEW;

/* Extended message record (56 bytes on 32-bit builds); dwSize = SMTPMESSAGEEX_SIZE. */
typedef struct SMTPMESSAGEEXA {
  /* With 64-bit pointers four bytes of padding follow this field, and four more end the record: 8
     + 80 + 12 is rounded up to 104. Use the size macro rather than a sum of the field sizes. */
  uint32_t dwSize;
  const char* lpszFrom;
  const char* lpszTo;
  const char* lpszCc;
  const char* lpszBcc;
  const char* lpszDate;
  const char* lpszSubject;
  const char* lpszHeaders;
  const char* lpszText;
  const char* lpszHTML;
  const char* lpszAttach;
  int32_t nCharSet;
  int32_t nEncType;
  uint32_t dwReserved;
} SMTPMESSAGEEXA;

typedef struct SMTPMESSAGEEXW {
  uint32_t dwSize;
  const char16_t* lpszFrom;
  const char16_t* lpszTo;
  const char16_t* lpszCc;
  const char16_t* lpszBcc;
  const char16_t* lpszDate;
  const char16_t* lpszSubject;
  const char16_t* lpszHeaders;
  const char16_t* lpszText;
  const char16_t* lpszHTML;
  const char16_t* lpszAttach;
  int32_t nCharSet;
  int32_t nEncType;
  uint32_t dwReserved;
} SMTPMESSAGEEXW;

/* Transfer counters (20 bytes). */
typedef struct SMTPTRANSFERSTATUS {
  /* The counters have 32 bits like the dwMessageSize parameters, so the largest byte count they
     can express is 4,294,967,295. */
  uint32_t dwBytesTotal;
  uint32_t dwBytesCopied;
  uint32_t dwBytesPerSecond;
  uint32_t dwTimeElapsed;
  uint32_t dwTimeEstimated;
} SMTPTRANSFERSTATUS;

/* TLS credentials (40 bytes on 32-bit builds); dwSize = SECURITYCREDENTIALS_SIZE.
 * lpszCertStore names a PKCS#12 (PFX) file holding the client certificate. */
typedef struct SECURITYCREDENTIALSA {
  /* Four 32-bit fields come first, so the six pointers start at offset 16 without padding at
     either pointer width: 40 bytes in total with 32-bit pointers, 64 with 64-bit ones. */
  uint32_t dwSize;
  uint32_t dwProtocol;
  uint32_t dwOptions;
  uint32_t dwReserved;
  const char* lpszHostName;
  const char* lpszUserName;
  const char* lpszPassword;
  const char* lpszCertStore;
  const char* lpszCertName;
  const char* lpszKeyFile;
} SECURITYCREDENTIALSA;

typedef struct SECURITYCREDENTIALSW {
  uint32_t dwSize;
  uint32_t dwProtocol;
  uint32_t dwOptions;
  uint32_t dwReserved;
  const char16_t* lpszHostName;
  const char16_t* lpszUserName;
  const char16_t* lpszPassword;
  const char16_t* lpszCertStore;
  const char16_t* lpszCertName;
  const char16_t* lpszKeyFile;
} SECURITYCREDENTIALSW;

/* UTC date and time (16 bytes). */
typedef struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;
  /* The weekday stands between month and day. An initialiser that lists values by position must
     include it, or the day and the fields after it shift by one. */
  uint16_t wDayOfWeek;
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
} SYSTEMTIME;

/* Negotiated TLS parameters (76 bytes on 32-bit builds); dwSize = SECURITYINFO_SIZE. */
typedef struct SECURITYINFOA {
  /* The 32-bit size is eight numbers, two dates and three pointers: 32 + 32 + 12 = 76. With 64-bit
     pointers the last part grows to 24 and the total to 88. */
  uint32_t dwSize;
  uint32_t dwProtocol;
  uint32_t dwCipher;
  uint32_t dwCipherStrength;
  uint32_t dwHash;
  uint32_t dwHashStrength;
  uint32_t dwKeyExchange;
  uint32_t dwCertStatus;
  SYSTEMTIME stCertIssued;
  SYSTEMTIME stCertExpires;
  const char* lpszCertIssuer;
  const char* lpszCertSubject;
  const char* lpszFingerprint;
} SECURITYINFOA;

typedef struct SECURITYINFOW {
  uint32_t dwSize;
  uint32_t dwProtocol;
  uint32_t dwCipher;
  uint32_t dwCipherStrength;
  uint32_t dwHash;
  uint32_t dwHashStrength;
  uint32_t dwKeyExchange;
  uint32_t dwCertStatus;
  SYSTEMTIME stCertIssued;
  SYSTEMTIME stCertExpires;
  const char16_t* lpszCertIssuer;
  const char16_t* lpszCertSubject;
  const char16_t* lpszFingerprint;
} SECURITYINFOW;

/* The three size macros measure the A records but serve the W records as well, which holds as long
   as the A and W size checks below pass. */
#define SMTPMESSAGEEX_SIZE ((uint32_t)sizeof(SMTPMESSAGEEXA))
#define SECURITYCREDENTIALS_SIZE ((uint32_t)sizeof(SECURITYCREDENTIALSA))
#define SECURITYINFO_SIZE ((uint32_t)sizeof(SECURITYINFOA))

/* Event callback: session handle (-1 when none), event, error (0 none), parameter. */
typedef void (*SMTPEVENTPROC)(HCLIENT hClient, uint32_t nEventId, uint32_t dwError,
                              uintptr_t dwParam);

/* Event target: where SmtpEnableEvents sends its event messages. The library calls
 * lpfnDeliver on the thread that raised the event, with wParam the session handle and
 * lParam the event in the low 16 bits and the low 16 bits of the error above them, and
 * returns when it has returned. */
typedef struct SMTPEVENTTARGET {
  /* Receives the target itself first, so one function can serve several targets. For
     SMTP_EVENT_TIMEOUT with error 0x80040005, lParam is 0x00050010: the event is lParam & 0xFFFF,
     and the upper half of the error code is not passed on. SmtpEnableEventsEx refuses a target in
     which this pointer is null. */
  void (*lpfnDeliver)(struct SMTPEVENTTARGET* lpTarget, uint32_t uMsg, intptr_t wParam,
                      intptr_t lParam);
  /* For the caller's own use: event delivery hands the target on without reading this field, and
     the handler reaches it through lpTarget. */
  void* lpContext;
} SMTPEVENTTARGET;

/* Smallest event message number (messages below it are refused). */
#define SMTP_EVENT_MESSAGE_BASE 1024U

/* ---- library frame ---- */
MAILSEND_API int32_t SmtpInitializeA(const char* lpszLicenseKey, INITDATAA* lpData);
MAILSEND_API int32_t SmtpInitializeW(const char16_t* lpszLicenseKey, INITDATAW* lpData);
/* Call once for each successful SmtpInitialize. The call that takes the count to 0 also releases
   sessions that are still open, so their handles must not be used afterwards. */
MAILSEND_API void SmtpUninitialize(void);
MAILSEND_API int32_t SmtpEnableTraceA(const char* lpszTraceFile, uint32_t dwTraceFlags);
MAILSEND_API int32_t SmtpEnableTraceW(const char16_t* lpszTraceFile, uint32_t dwTraceFlags);
MAILSEND_API int32_t SmtpDisableTrace(void);
/* Returns the previous owner's thread id, or 0xFFFFFFFF for an unknown handle. A dwThreadId of 0
   means the calling thread. The call is accepted from a thread that does not own the session,
   which is how a worker takes over a session made elsewhere. */
MAILSEND_API uint32_t SmtpAttachThread(HCLIENT hClient, uint32_t dwThreadId);
/* nMaxLength counts the terminator, and the result does not. A null lpszError returns the length
   of the text without copying it, so a buffer needs one place more than the returned value. */
MAILSEND_API int32_t SmtpGetErrorStringA(uint32_t dwError, char* lpszError, int32_t nMaxLength);
MAILSEND_API int32_t SmtpGetErrorStringW(uint32_t dwError, char16_t* lpszError,
                                         int32_t nMaxLength);
MAILSEND_API uint32_t SmtpGetLastError(void);
/* Values 1 to 0xFFFF are stored with 0x80040000 added, so setting 5 makes SmtpGetLastError return
   0x80040005. Zero clears the error of the calling thread and leaves other threads' errors as they
   are. */
MAILSEND_API void SmtpSetLastError(uint32_t dwError);

/* ---- session and commands ---- */
MAILSEND_API HCLIENT SmtpConnectA(const char* lpszHostName, int32_t nRemotePort,
                                  int32_t nTimeout, uint32_t dwOptions,
                                  const char* lpszLocalName,
                                  const SECURITYCREDENTIALSA* lpCredentials);
MAILSEND_API HCLIENT SmtpConnectW(const char16_t* lpszHostName, int32_t nRemotePort,
                                  int32_t nTimeout, uint32_t dwOptions,
                                  const char16_t* lpszLocalName,
                                  const SECURITYCREDENTIALSW* lpCredentials);
MAILSEND_API HCLIENT SmtpAsyncConnectA(const char* lpszHostName, int32_t nRemotePort,
                                       int32_t nTimeout, uint32_t dwOptions,
                                       const char* lpszLocalName,
                                       const SECURITYCREDENTIALSA* lpCredentials,
                                       SMTPEVENTTARGET* hEventWnd, uint32_t uEventMsg);
MAILSEND_API HCLIENT SmtpAsyncConnectW(const char16_t* lpszHostName, int32_t nRemotePort,
                                       int32_t nTimeout, uint32_t dwOptions,
                                       const char16_t* lpszLocalName,
                                       const SECURITYCREDENTIALSW* lpCredentials,
                                       SMTPEVENTTARGET* hEventWnd, uint32_t uEventMsg);
MAILSEND_API int32_t SmtpDisconnect(HCLIENT hClient);
MAILSEND_API int32_t SmtpCommandA(HCLIENT hClient, const char* lpszCommand, const char* lpszParam);
MAILSEND_API int32_t SmtpCommandW(HCLIENT hClient, const char16_t* lpszCommand,
                                  const char16_t* lpszParam);
MAILSEND_API int32_t SmtpGetResultCode(HCLIENT hClient);
MAILSEND_API int32_t SmtpGetResultStringA(HCLIENT hClient, char* lpszMessage, int32_t cbMessage);
MAILSEND_API int32_t SmtpGetResultStringW(HCLIENT hClient, char16_t* lpszMessage,
                                          int32_t cbMessage);
MAILSEND_API int32_t SmtpGetTimeout(HCLIENT hClient);
MAILSEND_API int32_t SmtpSetTimeout(HCLIENT hClient, int32_t nTimeout);
MAILSEND_API int32_t SmtpIsBlocking(HCLIENT hClient);
MAILSEND_API int32_t SmtpIsConnected(HCLIENT hClient);
MAILSEND_API int32_t SmtpIsReadable(HCLIENT hClient, int32_t nTimeout, uint32_t* lpdwAvail);
MAILSEND_API int32_t SmtpIsWritable(HCLIENT hClient, int32_t nTimeout);
MAILSEND_API int32_t SmtpGetStatus(HCLIENT hClient);
MAILSEND_API int32_t SmtpReset(HCLIENT hClient);
MAILSEND_API int32_t SmtpCancel(HCLIENT hClient);
MAILSEND_API int32_t SmtpGetExtendedOptions(HCLIENT hClient, uint32_t* lpdwOptions);
MAILSEND_API int32_t SmtpGetDeliveryOptions(HCLIENT hClient, uint32_t* lpdwOptions);
MAILSEND_API int32_t SmtpSetDeliveryOptions(HCLIENT hClient, uint32_t dwOptions);
MAILSEND_API int32_t SmtpExpandAddressA(HCLIENT hClient, const char* lpszAddress,
                                        char* lpszBuffer, int32_t cbBuffer);
MAILSEND_API int32_t SmtpExpandAddressW(HCLIENT hClient, const char16_t* lpszAddress,
                                        char16_t* lpszBuffer, int32_t cbBuffer);
MAILSEND_API int32_t SmtpVerifyAddressA(HCLIENT hClient, const char* lpszAddress,
                                        char* lpszBuffer, int32_t cbBuffer);
MAILSEND_API int32_t SmtpVerifyAddressW(HCLIENT hClient, const char16_t* lpszAddress,
                                        char16_t* lpszBuffer, int32_t cbBuffer);
MAILSEND_API int32_t SmtpGetCurrentDateA(char* lpszDate, int32_t cbMaxDate);
MAILSEND_API int32_t SmtpGetCurrentDateW(char16_t* lpszDate, int32_t cbMaxDate);

/* ---- authentication ---- */
MAILSEND_API int32_t SmtpAuthenticateA(HCLIENT hClient, int32_t nAuthType,
                                       const char* lpszUserName, const char* lpszPassword);
MAILSEND_API int32_t SmtpAuthenticateW(HCLIENT hClient, int32_t nAuthType,
                                       const char16_t* lpszUserName,
                                       const char16_t* lpszPassword);

/* ---- security ---- */
MAILSEND_API int32_t SmtpCreateSecurityCredentialsA(uint32_t dwProtocol, uint32_t dwOptions,
                                                    const char* lpszUserName,
                                                    const char* lpszPassword,
                                                    const char* lpszCertStore,
                                                    const char* lpszCertName,
                                                    void* lpvReserved,
                                                    SECURITYCREDENTIALSA** lppCredentials);
MAILSEND_API int32_t SmtpCreateSecurityCredentialsW(uint32_t dwProtocol, uint32_t dwOptions,
                                                    const char16_t* lpszUserName,
                                                    const char16_t* lpszPassword,
                                                    const char16_t* lpszCertStore,
                                                    const char16_t* lpszCertName,
                                                    void* lpvReserved,
                                                    SECURITYCREDENTIALSW** lppCredentials);
/* One function exported under both names. */
MAILSEND_API void SmtpDeleteSecurityCredentialsA(SECURITYCREDENTIALSA** lppCredentials);
/* One body can serve both names because the two records differ only in the character type behind
   their pointers. A change to the layout of one record alone would break that. */
MAILSEND_API void SmtpDeleteSecurityCredentialsW(SECURITYCREDENTIALSW** lppCredentials);
MAILSEND_API int32_t SmtpGetSecurityInformationA(HCLIENT hClient, SECURITYINFOA* lpSecurityInfo);
MAILSEND_API int32_t SmtpGetSecurityInformationW(HCLIENT hClient, SECURITYINFOW* lpSecurityInfo);

/* ---- message transfer and submission ---- */
MAILSEND_API int32_t SmtpCreateMessageA(HCLIENT hClient, const char* lpszSender,
                                        uint32_t dwMessageSize, uint32_t dwReserved);
MAILSEND_API int32_t SmtpCreateMessageW(HCLIENT hClient, const char16_t* lpszSender,
                                        uint32_t dwMessageSize, uint32_t dwReserved);
MAILSEND_API int32_t SmtpAddRecipientA(HCLIENT hClient, const char* lpszAddress);
MAILSEND_API int32_t SmtpAddRecipientW(HCLIENT hClient, const char16_t* lpszAddress);
/* cbBuffer is signed, so one call can pass at most 2,147,483,647 bytes, although the dwMessageSize
   given to SmtpCreateMessage can express about twice that. Larger data has to be split over
   several calls. */
MAILSEND_API int32_t SmtpWrite(HCLIENT hClient, const void* lpBuffer, int32_t cbBuffer);
MAILSEND_API int32_t SmtpCloseMessage(HCLIENT hClient);
MAILSEND_API int32_t SmtpAppendMessageA(HCLIENT hClient, const void* lpvMessage,
                                        uint32_t dwMessageSize, uint32_t dwOptions);
/* The parameter types equal those of the A form, so the compiler cannot point out a call to the
   wrong one. */
MAILSEND_API int32_t SmtpAppendMessageW(HCLIENT hClient, const void* lpvMessage,
                                        uint32_t dwMessageSize, uint32_t dwOptions);
MAILSEND_API int32_t SmtpSendMessageA(HCLIENT hClient, const char* lpszSender,
                                      const char* lpszRecipient, const void* lpvMessage,
                                      uint32_t dwMessageSize, uint32_t dwOptions);
MAILSEND_API int32_t SmtpSendMessageW(HCLIENT hClient, const char16_t* lpszSender,
                                      const char16_t* lpszRecipient, const void* lpvMessage,
                                      uint32_t dwMessageSize, uint32_t dwOptions);
MAILSEND_API int32_t SmtpGetTransferStatus(HCLIENT hClient, SMTPTRANSFERSTATUS* lpStatus);
MAILSEND_API int32_t SmtpSubmitMessageA(const SMTPSERVERA* lpServer,
                                        const SMTPMESSAGEA* lpMessage,
                                        SMTPEVENTPROC lpEventProc, uintptr_t dwParam);
MAILSEND_API int32_t SmtpSubmitMessageW(const SMTPSERVERW* lpServer,
                                        const SMTPMESSAGEW* lpMessage,
                                        SMTPEVENTPROC lpEventProc, uintptr_t dwParam);
MAILSEND_API int32_t SmtpSubmitMessageExA(const SMTPSERVERA* lpServer,
                                          const SMTPMESSAGEEXA* lpMessageEx,
                                          uint32_t dwReserved, SMTPEVENTPROC lpEventProc,
                                          uintptr_t dwParam);
MAILSEND_API int32_t SmtpSubmitMessageExW(const SMTPSERVERW* lpServer,
                                          const SMTPMESSAGEEXW* lpMessageEx,
                                          uint32_t dwReserved, SMTPEVENTPROC lpEventProc,
                                          uintptr_t dwParam);

/* ---- events ---- */
MAILSEND_API int32_t SmtpRegisterEvent(HCLIENT hClient, uint32_t nEventId,
                                       SMTPEVENTPROC lpEventProc, uintptr_t dwParam);
/* Same as SmtpEnableEventsEx with every mask bit set. A null target turns into SmtpDisableEvents,
   which also drops callbacks set by SmtpRegisterEvent. */
MAILSEND_API int32_t SmtpEnableEvents(HCLIENT hClient, SMTPEVENTTARGET* hEventWnd,
                                      uint32_t uEventMsg);
/* Replaces the session's event mask instead of adding to it, and the mask also filters the
   registered callbacks. A callback for an event left out of uEventMask stays silent until
   SmtpRegisterEvent adds that bit again. The session keeps the pointer to the target, not a copy,
   so the target must live until events are disabled or directed elsewhere, or the session ends. */
MAILSEND_API int32_t SmtpEnableEventsEx(HCLIENT hClient, SMTPEVENTTARGET* hEventWnd,
                                        uint32_t uEventMsg, uint32_t uEventMask);
MAILSEND_API int32_t SmtpDisableEvents(HCLIENT hClient);
/* Checks the handle and its owner thread and changes nothing; events continue to arrive whatever
   bFreeze is. */
MAILSEND_API int32_t SmtpFreezeEvents(HCLIENT hClient, int32_t bFreeze);

/* ---- tasks ---- */
MAILSEND_API uint32_t SmtpAsyncSendMessageA(HCLIENT hClient, const char* lpszSender,
                                            const char* lpszRecipient, const void* lpvMessage,
                                            uint32_t dwMessageSize, uint32_t dwOptions,
                                            SMTPEVENTPROC lpEventProc, uintptr_t dwParam);
MAILSEND_API uint32_t SmtpAsyncSendMessageW(HCLIENT hClient, const char16_t* lpszSender,
                                            const char16_t* lpszRecipient,
                                            const void* lpvMessage, uint32_t dwMessageSize,
                                            uint32_t dwOptions, SMTPEVENTPROC lpEventProc,
                                            uintptr_t dwParam);
MAILSEND_API uint32_t SmtpAsyncSubmitMessageA(const SMTPSERVERA* lpServer,
                                              const SMTPMESSAGEA* lpMessage,
                                              SMTPEVENTPROC lpEventProc, uintptr_t dwParam);
MAILSEND_API uint32_t SmtpAsyncSubmitMessageW(const SMTPSERVERW* lpServer,
                                              const SMTPMESSAGEW* lpMessage,
                                              SMTPEVENTPROC lpEventProc, uintptr_t dwParam);
MAILSEND_API uint32_t SmtpAsyncSubmitMessageExA(const SMTPSERVERA* lpServer,
                                                const SMTPMESSAGEEXA* lpMessageEx,
                                                uint32_t dwReserved, SMTPEVENTPROC lpEventProc,
                                                uintptr_t dwParam);
MAILSEND_API uint32_t SmtpAsyncSubmitMessageExW(const SMTPSERVERW* lpServer,
                                                const SMTPMESSAGEEXW* lpMessageEx,
                                                uint32_t dwReserved, SMTPEVENTPROC lpEventProc,
                                                uintptr_t dwParam);
MAILSEND_API int32_t SmtpEnumTasks(uint32_t* lpTasks, int32_t nMaxTasks, uint32_t dwOptions);
MAILSEND_API uint32_t SmtpGetTaskError(uint32_t nTaskId);
MAILSEND_API uint32_t SmtpGetTaskId(HCLIENT hClient);
MAILSEND_API int32_t SmtpGetTaskStatus(uint32_t nTaskId, SMTPTRANSFERSTATUS* lpStatus);
MAILSEND_API int32_t SmtpTaskAbort(uint32_t nTaskId, uint32_t dwMilliseconds);
MAILSEND_API uint32_t SmtpTaskDone(uint32_t nTaskId);
MAILSEND_API int32_t SmtpTaskResume(uint32_t nTaskId);
MAILSEND_API int32_t SmtpTaskSuspend(uint32_t nTaskId);
MAILSEND_API int32_t SmtpTaskWait(uint32_t nTaskId, uint32_t dwMilliseconds, int32_t nReserved,
                                  uint32_t* lpdwElapsed, uint32_t* lpdwError);
MAILSEND_API int32_t SmtpTaskWaitAll(const uint32_t* lpTasks, int32_t nTasks,
                                     uint32_t dwMilliseconds, int32_t nReserved);
MAILSEND_API int32_t SmtpTaskWaitAny(const uint32_t* lpTasks, int32_t nTasks,
                                     uint32_t dwMilliseconds, int32_t nReserved);

#ifdef __cplusplus
}

/* These two records hold no pointers, so their sizes are checked on 32-bit and 64-bit builds
   alike. The checks stand in the C++ part, so a C program that includes the header does not
   evaluate them. */
static_assert(sizeof(SMTPTRANSFERSTATUS) == 20, "SMTPTRANSFERSTATUS is 20 bytes");
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is 16 bytes");
/* The first condition makes the check pass at once where pointers are not 4 bytes wide; a 64-bit
   build therefore says nothing about the 32-bit sizes. */
static_assert(sizeof(void*) != 4 || sizeof(SMTPSERVERA) == 28, "SMTPSERVER is 28 bytes");
static_assert(sizeof(void*) != 4 || sizeof(SMTPMESSAGEA) == 44, "SMTPMESSAGE is 44 bytes");
/* Fourteen fields of 4 bytes each: dwSize, ten pointers and three numbers. */
static_assert(sizeof(void*) != 4 || sizeof(SMTPMESSAGEEXA) == 56, "SMTPMESSAGEEX is 56 bytes");
static_assert(sizeof(void*) != 4 || sizeof(SECURITYCREDENTIALSA) == 40,
              "SECURITYCREDENTIALS is 40 bytes");
static_assert(sizeof(void*) != 4 || sizeof(SECURITYINFOA) == 76, "SECURITYINFO is 76 bytes");
/* Holds at both pointer widths, 28 and 40 bytes, and fails as soon as a field is added or padding
   appears. */
static_assert(sizeof(SMTPSERVERA) == 16 + 3 * sizeof(void*), "SMTPSERVER has no padding");
/* This and the checks below compare total sizes, not offsets, so the order of the fields in each A
   and W pair has to be compared by eye. */
static_assert(sizeof(SMTPSERVERW) == sizeof(SMTPSERVERA), "A and W records agree");
static_assert(sizeof(SMTPMESSAGEW) == sizeof(SMTPMESSAGEA), "A and W records agree");
static_assert(sizeof(SMTPMESSAGEEXW) == sizeof(SMTPMESSAGEEXA), "A and W records agree");
static_assert(sizeof(SECURITYCREDENTIALSW) == sizeof(SECURITYCREDENTIALSA), "A and W agree");
static_assert(sizeof(SECURITYINFOW) == sizeof(SECURITYINFOA), "A and W records agree");
#endif

#endif /* VIGIL_MAILSEND_H */
