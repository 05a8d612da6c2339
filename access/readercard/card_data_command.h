#pragma once
// The user editor's reader card data command: writes a range of users into the user
// table a reader or stand-alone controller keeps, or reads that table back into the
// user records, for the ten controller kinds of the card data dialog. Kinds 0 to 3 and 7
// to 9 are the reader card memory transfer; kinds 4 and 5 read the controller's table
// with 0x1D (kind 4, and kind 5 up to version 144, through its site table) and write
// with the user download; kind 6 reads with the family's own read (family 22: 0x87 and
// the begin date) and writes with the user download. Every frame goes to the chosen
// area; a failed frame asks Retry/Cancel, Cancel ends the command.
#include <cstdint>

#include "access/readercard/card_data_frames.h"
#include "access/readercard/reader_card_transfer.h"

namespace vigil {

class ReadBackStore;
class UserReadAhead;

// What the card data dialog gives.
struct CardDataRequest {
  int area = 0;
  uint8_t node = 1;
  uint8_t reader = 1;
  bool read = true;
  int kind = 0;
  uint8_t version = 0;  // the controller's version byte the dialog read
  uint32_t first = 0, last = 0;
  int64_t current = -1;  // the editor's current address
};

class CardDataCommand {
 public:
  CardDataCommand(const DownloadContext& context, uint32_t userCount, ReaderCardTransfer::UserListener onUser,
                  ReaderCardTransfer::SitesListener onSitesRead = {});

  // False when the range is empty, a frame failed and the operator cancelled, the
  // controller was not there or a record could not be read or stored. A finished kind-6
  // write, and a finished family-22 read that took the current user, end with a beep.
  bool Run(const CardDataRequest& request);

 private:
  bool ReadSiteTable();
  // Reads the range back with the read of `layout` (Family22: the family's own) and stores
  // the users read, those before a failure as well.
  bool ReadBack(UserReadLayout layout);
  bool ReadRange(UserReadLayout layout, ReadBackStore& stored);
  bool ReadFamily22Range(ReadBackStore& stored);
  bool WriteRange(bool everyArea);
  bool SendRead(const std::vector<uint8_t>& body, ReplyNeed need);
  bool LoadUser(UserReadAhead& users, uint32_t address, UserRecord& rec);
  bool StoreUser(ReadBackStore& stored, uint32_t address, const UserRecord& rec);

  DownloadContext m_ctx;
  uint32_t m_userCount;
  ReaderCardTransfer::UserListener m_onUser;
  ReaderCardTransfer::SitesListener m_onSitesRead;
  ControllerCommandSender m_sender;
  CardDataRequest m_request;
  uint16_t m_sites[kCardDataSites] = {};
};

}  // namespace vigil
