#pragma once
// The sounds of the point commands as tones: the success beep of 3,000 Hz for 20 ms, the
// longer 200 ms one of a floor release, and the failure sound of 1,500 Hz for 1,200 ms,
// a pause of 500 ms and 1,000 Hz for 500 ms.
#include <vector>

#include "link/floorplan/points/point_command_host.h"
#include "platform/beep.h"

namespace vigil {

std::vector<Tone> PointSoundTones(PointSound sound);

}  // namespace vigil
