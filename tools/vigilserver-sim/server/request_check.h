#pragma once
// The stand-in server's check of a client request before it is answered: the request
// must carry every key the server needs for its command, of the right type, and no key
// the server does not know. A refused request is logged and answered without
// "resp_array", so a client that misspells or drops a key fails visibly.
#include <json/json.h>

#include <string>

namespace vigil::sim {

// Empty when `request` is a request the server accepts, else why it is refused.
std::string RequestProblem(const Json::Value& request);

}  // namespace vigil::sim
