#pragma once
// The socket layer of the session: TCP sockets with time-outs, name resolution and host
// names. Errors are reported as Winsock-style numbers (10060 time-out, 10061 refused,
// ...), which the frame turns into QZ_ERROR_* codes.
#include <cstdint>
#include <string>
#include <sys/socket.h>

namespace vigil::smtp::net {

// Winsock-style number of a C library errno value.
uint32_t WsaError(int err);

enum class Wait { Ready, Timeout, Failed, Woken };
// Waits until `fd` is readable (or writable) or `wakeFd` is signalled; a negative
// time-out waits without limit. Failed leaves errno set.
Wait WaitFd(int fd, int wakeFd, bool forWrite, int timeoutMs);

// A non-blocking TCP socket of `family` with the layer's buffer sizes, or -1 (errno).
int CreateStreamSocket(int family);
// Shuts a connected socket down for sending, then closes it.
void CloseSocket(int fd);

// Resolves `name`: IPv6 first when `preferV6` (falling back to IPv4), else IPv4 first
// (falling back to IPv6). Returns 0 or a socket-layer number.
uint32_t ResolveHost(const std::string& name, bool preferV6, sockaddr_storage& address,
                     socklen_t& length);
// True when the system offers TCP over IPv6.
bool IsIPv6Available();

// Dotted IPv4 text in network byte order; 0xFFFFFFFF when the text is not an address.
// One to four parts, decimal or 0x-hexadecimal; the text ends at its end or a blank.
uint32_t ParseIPv4Address(const char* text);
std::string FormatIPv4Address(uint32_t networkOrder);

// Normalised host name (lower case, one trailing dot dropped, address literals in
// canonical form, a name with non-ASCII letters in its ASCII "xn--" form); false when
// the name is unusable or longer than 255 bytes.
bool NormalizeHostName(const char* name, std::string& out);

// The argument of EHLO/HELO for a connected socket: the local address's host name, or
// the address literal "[a.b.c.d]" ("[IPv6:...]" for IPv6). Returns 0 or an error number.
uint32_t LocalHelloName(int fd, std::string& out);

}  // namespace vigil::smtp::net
