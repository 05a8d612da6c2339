#pragma once
// Stands in front of the C library's getaddrinfo in the test program that links it:
// every name asked for is recorded, and a name given an alias is looked up as that
// alias, so that a host name with no entry in the system's resolver reaches a server
// on loopback. Other names are looked up by the C library unchanged.
#include <string>
#include <vector>

namespace vigil::test::resolver_spy {

// Looks `name` up as `target` from now on.
void SetAlias(const std::string& name, const std::string& target);
// Forgets the aliases and the names asked for.
void Reset();
// The names handed to getaddrinfo since the last Reset, in order.
std::vector<std::string> NamesAsked();

}  // namespace vigil::test::resolver_spy
