/*
 * Decides whether a frame is meant for a simulated lift controller and answers it from byte tables
 * held in memory. RunLiftCommand first tries to unwrap a forwarded frame, which runs on the entry
 * of its sub-address; otherwise it runs certain codes on the node itself. User entries and
 * addressed memory are separate spaces, so a write to one is not seen in the other. False leaves
 * the answer untouched, while a refused frame still returns true. LoadLiftModels must run before
 * the first frame to a sub-address, because the model code is copied when that entry is created.
 */
#include "sim_controller_lifts.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace vigil::sim {

namespace {

constexpr uint32_t kExtendedBase = 0x50000;
constexpr size_t kMemoryLimit = 0x100000;
constexpr size_t kUserLimit = 0x10000;
constexpr int kWritten = 4, kUserWritten = 1, kReadOk = 3, kRefused = 2;
// The 0x24 answer holds the model code at this data byte (reply byte 15).
constexpr size_t kModelAt = 12;
constexpr size_t kModelAnswerBytes = 16;

bool In(uint8_t family, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), family) != codes.end();
}

// High byte first: 0x12 0x34 gives 0x1234. The bounds are not checked here, so callers test the
// size first.
uint32_t Word(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at] << 8 | b[at + 1]); }
uint32_t Long(const std::vector<uint8_t>& b, size_t at) { return Word(b, at) << 16 | Word(b, at + 2); }

bool IsLiftCode(uint8_t code) {
  return In(code, {0x47, 0x48, 0x20, 0x12, 0xA5, 0xA4, 0x24});
}

// The frame inside a forwarder's body, or empty when `body` is no forwarded lift frame.
// A frame for the wrong port of a family 22 forwarder is refused (`wrongPort`).
std::vector<uint8_t> ForwardedFrame(uint8_t family, const std::vector<uint8_t>& body, bool& wrongPort) {
  wrongPort = false;
  std::vector<uint8_t> inner;
  // The count byte covers what follows it, so a 5-byte body carries 2. The minimum sizes leave at
  // least two inner bytes (5 - 3 here, 9 - 7 for 0x30), which the reads of inner[0] and inner[1]
  // below rely on.
  if ((family <= 4 || family == 13) && body[1] == 0x23 && body.size() >= 5 && body[2] == body.size() - 3) {
    inner.assign(body.begin() + 3, body.end());
  } else if (In(family, {18, 22}) && body[1] == 0x30 && body.size() >= 9 && body[3] == 0x00 && body[4] == 0x64 &&
             Word(body, 5) == body.size() - 7) {
    inner.assign(body.begin() + 7, body.end());
    // Sub-address 8 needs port 1 and sub-address 9 needs port 2.
    wrongPort = body[2] != (inner[0] > 8 ? 2 : 1);
  }
  // The caller tests for an empty frame before wrongPort, so a non-lift frame on the wrong port is
  // passed over, not refused.
  if (!inner.empty() && !IsLiftCode(inner[1])) inner.clear();
  return inner;
}

}  // namespace

bool LiftFloorMemory::Write(std::vector<uint8_t>& space, uint32_t address, const uint8_t* bytes, size_t count) {
  // Checked before the resize, so a 32-bit address cannot grow the space beyond 1 MiB.
  if (address + count > kMemoryLimit) return false;
  if (space.size() < address + count) space.resize(address + count, 0);
  std::copy_n(bytes, count, space.begin() + long(address));
  return true;
}

std::vector<uint8_t> LiftFloorMemory::Read(const std::vector<uint8_t>& space, uint32_t address, size_t count) const {
  std::vector<uint8_t> data{uint8_t(count)};
  for (size_t i = 0; i < count; ++i) data.push_back(address + i < space.size() ? space[address + i] : 0);
  return data;
}

bool LiftFloorMemory::Run(const std::vector<uint8_t>& f, int& status, std::vector<uint8_t>& data) {
  if (f.size() < 2 || !IsLiftCode(f[1])) return false;
  // Set up front so that each early return of true below means refused, with no data.
  status = kRefused;
  data.clear();
  switch (f[1]) {
    case 0x24:
      if (f.size() != 2) return true;
      data.assign(kModelAnswerBytes, 0);
      data[kModelAt] = model;
      status = kReadOk;
      return true;
    case 0x47:
    case 0x48: {
      if (f.size() < 5) return true;
      const uint32_t user = Word(f, 2);
      const size_t count = f[4];
      // A count that is no whole number of entries is the wrong width for this lift.
      if (count % userEntryBytes != 0 || user + count / userEntryBytes > kUserLimit) return true;
      // User 3 with 8-byte entries starts at byte 24.
      const uint32_t at = uint32_t(user * userEntryBytes);
      if (f[1] == 0x48) {
        if (f.size() != 5) return true;
        data = Read(m_userEntries, at, count);
        status = kReadOk;
      } else if (f.size() == 5 + count && Write(m_userEntries, at, f.data() + 5, count)) {
        status = kUserWritten;
      }
      return true;
    }
    case 0x12:
    case 0x20: {
      if (f.size() < 5) return true;
      const uint32_t address = Word(f, 2);
      const size_t count = f[4];
      if (f[1] == 0x12) {
        if (f.size() != 5) return true;
        data = Read(m_memory, address, count);
        status = kReadOk;
      } else if (f.size() == 5 + count && Write(m_memory, address, f.data() + 5, count)) {
        status = kWritten;
      }
      return true;
    }
    // Shares m_memory with 0x12 and 0x20, so a byte written by 0xA5 below 0x10000 can be read back
    // by 0x12.
    default: {  // 0xA4, 0xA5
      if (f.size() < 8) return true;
      const uint32_t address = Long(f, 2);
      const size_t count = Word(f, 6);
      if (f[1] == 0xA4) {
        if (f.size() != 8) return true;
        data = Read(m_memory, address, count);
        status = kReadOk;
      } else if (f.size() == 8 + count && Write(m_memory, address, f.data() + 8, count)) {
        status = kWritten;
      }
      return true;
    }
  }
}

void LoadLiftModels(const Json::Value& nodeConfig, LiftControllers& lifts) {
  const Json::Value& models = nodeConfig["lift_models"];
  if (!models.isObject()) return;
  for (const std::string& key : models.getMemberNames()) {
    const int sub = std::atoi(key.c_str());
    // atoi gives 0 for a key that is not a number, so the lower bound drops it.
    if (sub >= 1 && sub <= 255 && models[key].isUInt()) lifts.subModels[uint8_t(sub)] = uint8_t(models[key].asUInt());
  }
}

bool RunLiftCommand(LiftControllers& lifts, uint8_t family, const std::vector<uint8_t>& body, int& status,
                    std::vector<uint8_t>& data) {
  if (body.size() < 2) return false;
  bool wrongPort = false;
  const std::vector<uint8_t> inner = ForwardedFrame(family, body, wrongPort);
  if (!inner.empty()) {
    if (wrongPort) {
      status = kRefused;
      return true;
    }
    // Must come before the next line, where operator[] creates the entry.
    const bool fresh = !lifts.subs.count(inner[0]);
    LiftFloorMemory& sub = lifts.subs[inner[0]];
    if (fresh && lifts.subModels.count(inner[0])) sub.model = lifts.subModels[inner[0]];
    return sub.Run(inner, status, data);
  }
  const uint8_t code = body[1];
  if ((code == 0x47 || code == 0x48) && In(family, {5, 6, 7, 12, 15, 17, 19})) {
    // Sub-addresses keep the default of 8. A 12-byte write is refused on family 6 but fills three
    // entries on family 5.
    lifts.own.userEntryBytes = In(family, {6, 7, 12}) ? 8 : 4;
    return lifts.own.Run(body, status, data);
  }
  // The size test guards the read of bytes 2 to 5. An 0xA4 read at 0x4FFFF is left to the caller,
  // while 0xA5 is taken at any address.
  const bool extendedLift = code == 0xA5 || (code == 0xA4 && body.size() == 8 && Long(body, 2) >= kExtendedBase);
  if (extendedLift && In(family, {18, 22})) return lifts.own.Run(body, status, data);
  return false;
}

}  // namespace vigil::sim
