#pragma once
// The frames with which the reader card data command reads a controller's own user
// table (site table 0x5D, user read 0x1D, family 22's begin date 0x2B) and the user
// fields their replies carry. `reply` is the reply from its length byte on, R[2] the
// status; multi-byte values go high byte first.
#include <cstdint>
#include <vector>

#include "datastore/records/record_user.h"
#include "link/reply_acceptance.h"

namespace vigil {

constexpr int kCardDataSites = 200;

// Four site codes from `firstIndex` (0, 4, ..., 196).
std::vector<uint8_t> SiteTableReadFrame(uint8_t node, uint8_t firstIndex);
// Site code k (0 to 3) of a site-table reply.
uint16_t SiteCodeOfReply(const uint8_t* reply, int k);

std::vector<uint8_t> UserReadFrame(uint8_t node, uint32_t address);
std::vector<uint8_t> BeginDateReadFrame(uint8_t node, uint32_t address);

// The three layouts of a user-read reply: 1 (site code in the reply), 2 (a site index
// into `sites`), 3 (family 22's read-back), and the last reply byte each decodes.
enum class UserReadLayout { WithSiteCode, WithSiteIndex, Family22 };
ReplyNeed UserReadNeed(UserReadLayout layout);
void DecodeUserRead(UserReadLayout layout, const uint8_t* reply, const uint16_t (&sites)[kCardDataSites],
                    UserRecord& rec);
// The begin date of a family 22 begin-date reply; 1 January 2021 for a date a
// controller cannot hold.
void DecodeBeginDate(const uint8_t* reply, UserRecord& rec);

}  // namespace vigil
