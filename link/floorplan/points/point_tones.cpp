/*
 * Gives each point sound as a list of tones, in which a frequency of 0 is a silent pause.
 */
#include "link/floorplan/points/point_tones.h"

namespace vigil {

std::vector<Tone> PointSoundTones(PointSound sound) {
  switch (sound) {
    case PointSound::Success:
      return {{3000, 20}};
    case PointSound::FloorRelease:
      return {{3000, 200}};
    case PointSound::Failure:
      return {{1500, 1200}, {0, 500}, {1000, 500}};
  }
  return {};
}

}  // namespace vigil
