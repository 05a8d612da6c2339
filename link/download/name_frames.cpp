/*
 * Builds the command bodies that carry a user's alias and dates, each starting with the node and
 * the command byte. The functions only assemble bytes from the record and send nothing. The alias
 * frames share AliasField, which makes the text exactly as long as the frame needs, so the bytes
 * after it keep their places.
 */
#include "link/download/name_frames.h"

#include <string>

#include "link/download/download_bytes.h"
#include "platform/text_cut.h"
#include "platform/utf16_field.h"

namespace vigil {

std::vector<uint8_t> AliasField(const UserRecord& rec, size_t size) {
  const wxString alias = LoadU16Field(rec.alias);
  if (alias.empty()) return std::vector<uint8_t>(size, 0);
  // Cut by bytes, never inside a double-byte character: a lone lead byte would take the
  // blank after it as its second half.
  const std::string oem = AnsiCutToBytes(alias, size);
  std::vector<uint8_t> bytes(oem.begin(), oem.end());
  // The cut text has at most size bytes, so this only adds blanks.
  bytes.resize(size, 0x20);
  return bytes;
}

std::vector<uint8_t> NameFrame(uint8_t node, uint32_t address, const UserRecord& rec, bool bulk) {
  std::vector<uint8_t> body{node, 0x4D};
  // High byte first in two bytes: address 300 goes out as 0x01, 0x2C.
  Put16(body, address);
  body.push_back(1);
  const std::vector<uint8_t> alias = AliasField(rec, 11);
  body.insert(body.end(), alias.begin(), alias.end());
  // The month is split over two bytes, its bit 3 here and its low three bits in the next. For 15
  // October 2024 without bulk, this byte is 24 << 2 | 2 = 0x62 and the next is 15 << 3 | 2 = 0x7A.
  body.push_back(static_cast<uint8_t>((rec.beginYear % 100) << 2 | (rec.beginMonth >= 8 ? 2 : 0) | (bulk ? 1 : 0)));
  body.push_back(static_cast<uint8_t>(rec.beginDay << 3 | (rec.beginMonth & 0x07)));
  return body;
}

std::vector<uint8_t> ValidityFrame(uint8_t node, uint32_t address, const UserRecord& rec) {
  std::vector<uint8_t> body{node, 0x88, 0x01};
  Put16(body, address);
  body.push_back(0x00);
  body.push_back(0x01);
  if (rec.accMode & 0x04) {
    for (int v : {rec.beginYear % 100, int(rec.beginMonth), int(rec.beginDay), rec.endYear % 100,
                  int(rec.endMonth), int(rec.endDay)}) {
      body.push_back(static_cast<uint8_t>(v));
    }
  } else {
    // Six bytes in the same order as the dates above, so the frame has one length either way;
    // 0x63, 0x0C and 0x1F are 99, 12 and 31.
    body.insert(body.end(), {0x00, 0x01, 0x01, 0x63, 0x0C, 0x1F});
  }
  body.push_back(0xFF);
  body.push_back(0xFF);
  return body;
}

std::vector<uint8_t> ExtendedQueryFrame(uint8_t node) { return {node, 0x24}; }

std::vector<uint8_t> ExtendedAliasFrame(uint8_t node, uint32_t address, const UserRecord& rec) {
  std::vector<uint8_t> body{node, 0x2E, 0x00};
  Put16(body, address);
  body.push_back(1);
  const std::vector<uint8_t> alias = AliasField(rec, 16);
  body.insert(body.end(), alias.begin(), alias.end());
  return body;
}

std::vector<uint8_t> ExtendedBeginDateFrame(uint8_t node, uint32_t address, const UserRecord& rec) {
  std::vector<uint8_t> body{node, 0x2B};
  Put16(body, address);
  // Here year, month and day take a whole byte each, unlike the packed date of NameFrame.
  body.insert(body.end(), {0x00, 0x01, static_cast<uint8_t>(rec.beginYear % 100), rec.beginMonth,
                           rec.beginDay});
  return body;
}

}  // namespace vigil
