#include "sim_reader_memory.h"

#include <algorithm>

namespace vigil::sim {

namespace {

// 0x83 after its index: the long layout (23 bytes to a node, 24 through a forwarder)
// is kept padded to 26 bytes, the short one (8 bytes to a node, 9 with the door mask
// through a forwarder) padded to 9.
constexpr size_t kLongRecord = 26;
constexpr size_t kShortRecord = 9;

bool IsReaderCommand(uint8_t code) {
  return code == 0x24 || code == 0x12 || code == 0x20 || code == 0x83 || code == 0x87;
}

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] << 8 | b[at + 1]);
}

}  // namespace

bool ReaderMemory::LongLayout() const {
  return (m_model >= 192 && m_model <= 198) || m_model == 208;
}

std::vector<uint8_t> ReaderMemory::Run(uint8_t code, const std::vector<uint8_t>& params, int& status) {
  status = 2;
  const auto at = [&](size_t k) { return params.begin() + static_cast<long>(k); };
  switch (code) {
    case 0x24: {
      if (!params.empty()) return {};
      // Reply byte 15 is the model code; the reply is long enough to mark it known.
      std::vector<uint8_t> data(16, 0);
      data[12] = m_model;
      status = 3;
      return data;
    }
    case 0x12: {
      if (params.size() != 3) return {};
      const uint32_t address = Word(params, 0);
      const size_t n = params[2];
      if (address + n > kMemorySize) return {};
      std::vector<uint8_t> data{static_cast<uint8_t>(n)};
      data.insert(data.end(), m_memory.begin() + address, m_memory.begin() + address + n);
      status = 3;
      return data;
    }
    case 0x20: {
      if (params.size() < 3) return {};
      const uint32_t address = Word(params, 0);
      const size_t n = params[2];
      if (params.size() != 3 + n || address + n > kMemorySize) return {};
      std::copy(at(3), params.end(), m_memory.begin() + address);
      status = 4;
      return {};
    }
    case 0x83: {
      if (LongLayout()) {
        if ((params.size() != 26 && params.size() != 27) || params[0] != 0x01) return {};
        std::vector<uint8_t> record(at(3), params.end());
        record.resize(kLongRecord, 0);
        m_users[Word(params, 1)] = record;
      } else {
        if (params.size() != 10 && params.size() != 11) return {};
        std::vector<uint8_t> record(at(2), params.end());
        record.resize(kShortRecord, 0);
        m_users[Word(params, 0)] = record;
      }
      status = 4;
      return {};
    }
    case 0x87: {
      if (params.size() != 3 || params[2] != 0x01) return {};
      // Reply byte 3 echoes the 0x01, the record follows; an empty place reads as zeros.
      std::vector<uint8_t> data{0x01};
      const auto it = m_users.find(Word(params, 0));
      const size_t size = LongLayout() ? kLongRecord : kShortRecord;
      if (it == m_users.end()) data.resize(1 + size, 0);
      else data.insert(data.end(), it->second.begin(), it->second.end());
      status = 3;
      return data;
    }
    default:
      return {};
  }
}

bool RunReaderMemoryCommand(ReaderBank& bank, uint8_t family, const std::vector<uint8_t>& body,
                            std::vector<uint8_t>& data, int& status) {
  if (!bank.present || body.size() < 2) return false;
  const uint8_t code = body[1];
  // The forwarded command starts after its count byte n, which counts the reader
  // address, the reader command and its parameters. A nine-byte 0x23 is the clock.
  size_t countAt = 0;
  if (code == 0x23 && family != 22 && body.size() != 9) {
    countAt = 2;
  } else if (code == 0x30 && family == 22 && body.size() >= 9 && body[3] == 0 && body[5] == 0 &&
             (body[4] == 0x30 || body[4] == 0x20)) {
    countAt = 6;
  } else if (bank.node && (code == 0x83 || code == 0x87)) {
    data = bank.own.Run(code, std::vector<uint8_t>(body.begin() + 2, body.end()), status);
    return true;
  } else {
    return false;
  }
  if (body.size() < countAt + 3 || body[countAt] != body.size() - countAt - 1) return false;
  const int reader = body[countAt + 1];
  const uint8_t readerCode = body[countAt + 2];
  if (reader < 1 || reader > 16 || !IsReaderCommand(readerCode)) return false;
  auto it = bank.behind.try_emplace(reader, bank.model).first;
  data = it->second.Run(readerCode, std::vector<uint8_t>(body.begin() + static_cast<long>(countAt) + 3, body.end()),
                        status);
  return true;
}

}  // namespace vigil::sim
