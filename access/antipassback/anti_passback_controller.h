#pragma once
// The anti-passback map of one controller over the server link: its node information
// (zone door table and mode), its parking counts, block reads of both maps in chunks,
// the write of the users whose state the operator changed, and the reset. Families 13
// and 22 are served, each with its own commands; other families get no command.
#include "access/antipassback/anti_passback_map.h"
#include "link/download/controller_command.h"
#include "link/reply_acceptance.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vigil {

class CJsonClient;

constexpr uint8_t kPassbackParkingMode = 19;  // the mode that counts per zone
constexpr int kPassbackZones = 16;

struct PassbackTarget {
  uint8_t area = 0;
  uint8_t node = 1;
  uint8_t family = 0;
};

struct PassbackNodeInfo {
  std::array<uint8_t, kPassbackZones> zoneDoors{};  // door of zone 1 .. 16
  uint8_t mode = 0;
};

enum class NodeInfoResult {
  kRead,
  kFailed,        // the link or the controller failed
  kOldFirmware,   // a family-22 node that lists zones but does not answer the zone query
  kNotServed,     // a family without these commands; nothing was sent
};

struct ParkingCounts {
  int freeSpaces = 0;
  int cardsInside = 0;
  // Per zone index (0 stands for zone 16), in the parking mode only.
  std::array<int, kPassbackZones> zoneFreeSpaces{};
  std::array<int, kPassbackZones> zoneCardsInside{};
};

class PassbackController {
 public:
  using Pause = std::function<void(int milliseconds)>;

  PassbackController(CJsonClient& link, PassbackTarget target, Pause pause);

  bool Serves() const;
  NodeInfoResult ReadNodeInfo(PassbackNodeInfo& info);
  // Family 13 only; false on a failure or another family.
  bool ReadParkingCounts(uint8_t mode, ParkingCounts& counts);
  // Reads the bytes of users first..last from both maps into `maps`, at most 200 bytes
  // a command; false on the first failed read (`maps` keeps what was read before it).
  // True with `maps` unchanged for a family that is not served.
  bool ReadUsers(int first, int last, uint8_t zoneIndex, PassbackMaps& maps);
  // For each user from `first` on with a wanted state, brings the copy to it and sends
  // the user when that changed the copy, in user order. The copy changes even when a
  // send fails; a failed send is handed to `failed` (when given) at once, before the
  // next user is sent. Returns the users whose send failed (none for a family not
  // served).
  std::vector<int> WriteUsers(int first, const std::vector<PassbackState>& wanted, uint8_t zoneIndex,
                              PassbackMaps& maps, const std::function<void(int user)>& failed = {});
  // Family 13 resets the whole map, family 22 the users first..last; false when the
  // command failed. True without a command for a family that is not served.
  bool Reset(int first, int last);

 private:
  bool Send(const std::vector<uint8_t>& body, uint8_t acceptedStatus, ReplyNeed need);
  bool ReadChunk(size_t offset, size_t count, uint8_t map, uint8_t zoneIndex, uint8_t* into);
  bool SendUser(int user, PassbackState state, uint8_t zoneIndex);
  const uint8_t* Reply() const { return m_sender.Reply(); }

  PassbackTarget m_target;
  Pause m_pause;
  ControllerCommandSender m_sender;
};

}  // namespace vigil
