/*
 * Recognises the output commands of families 23 to 25 by length and fixed bytes, then stores the
 * new state in the node's point words. Nothing is written until a body matches in full.
 */
#include "sim_dio_family.h"

namespace vigil::sim {

bool RunDioCommand(const NodeIdentity& id, const std::vector<uint8_t>& body, PointWords& words,
                   std::vector<uint8_t>& data, int& status) {
  if ((id.family == 23 || id.family == 24) && body.size() == 4 && body[1] == 0x17 &&
      (body[2] == 1 || body[2] == 2)) {
    // Output byte 3 is point 515, which lies in bits 6-7 of word 32.
    SetTwoBitPoint(words, kFirstOutputPoint + body[3], body[2] == 1 ? 1 : 0);
    status = 0x80;
    data = {body[3]};
    return true;
  }
  if (id.family == 25 && body.size() == 6 && body[1] == 0x05 && body[2] == 0x00 &&
      (body[4] == 0x00 || body[4] == 0xFF)) {
    SetTwoBitPoint(words, kFirstOutputPoint + body[3], body[4] ? 1 : 0);
    status = 0x05;
    data = {0x00, body[3], body[4]};  // node, status and these: five bytes
    return true;
  }
  return false;
}

}  // namespace vigil::sim
