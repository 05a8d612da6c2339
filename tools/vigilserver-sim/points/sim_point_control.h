#pragma once
// Control-port commands on the point states of the simulated controllers:
//   INPUT <area> <node> <point> <value>   switches an input (see SetInputPoint): families
//                                         0-4 and 13 bit <point> (0-7) of word 19, 0 or
//                                         1; families 14, 23-25 the two-bit value (0-3)
//                                         of point 0-1023
//   POINT <area> <node> <word> [<value>]  reads (OK <value>) or sets a point word 0-63
//   KCA <node> <point> <flags>            writes the intercom flag file of the point in
//                                         the event folder
#include <istream>
#include <string>

#include "sim_network.h"

namespace vigil::sim {

bool IsPointControl(const std::string& word);
// The answer line ("OK ..." or "ERR ..."); `eventFolder` is where KCA writes.
std::string PointControl(Network& network, const std::string& eventFolder, const std::string& word,
                         std::istream& in);

}  // namespace vigil::sim
