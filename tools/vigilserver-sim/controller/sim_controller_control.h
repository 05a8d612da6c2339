#pragma once
// Control-port commands that steer or inspect one simulated controller:
//   DUMP <area> <node> <file>        writes the controller's state (ControllerModel::Dump)
//   FIRMWARE <area> <node> <byte>    firmware byte that its queries report
//   DOORS <area> <node> <d0> ...     door numbers (up to 16) that its queries report
//   OFFLINE <area> <node> <1|0>      answers every download command with status 0
//   NODESTATUS <area> <node> <byte>  answers every download command with this status
//                                    and takes nothing in (-1: its own status again)
//   MISSTORE <area> <node> <1|0>     keeps the users it is sent with a wrong card code
#include <istream>
#include <string>

#include "sim_network.h"

namespace vigil::sim {

bool IsControllerControl(const std::string& word);
// The answer line ("OK ..." or "ERR ...").
std::string ControllerControl(Network& network, const std::string& word, std::istream& in);

}  // namespace vigil::sim
