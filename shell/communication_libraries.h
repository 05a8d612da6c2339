#pragma once
// The outside communication libraries the program starts once and stops at exit, in
// their order: sockets, the MIME library, the SMTP library, the HTTP library.
namespace vigil {

// False as soon as one of them fails; the ones started stay started until
// StopCommunicationLibraries, which stops exactly those.
bool StartCommunicationLibraries();
void StopCommunicationLibraries();

// The two mail libraries, each in a file of its own (their C headers share type names).
bool StartMimeLibrary();
void StopMimeLibrary();
bool StartSmtpLibrary();
void StopSmtpLibrary();

}  // namespace vigil
