#pragma once
// The state of one CEventDecoder::DecodeEvent call, shared by the decoder's sources.
#include "eventlog/decode/event_decoder.h"

namespace vigil {

struct CEventDecoder::Decode {
  explicit Decode(EventRow& rowToFill) : row(rowToFill) {}
  bool live = false;
  uint64_t itemDataBase = 0;
  uint64_t recIndex = 0;
  uint32_t rowNumber = 0;  // column 0
  uint8_t code = 0;       // byte 1
  int minuteOfDay = 0;    // hour * 60 + minute
  int user = 0;           // bytes 11-12, big-endian
  EventRow& row;  // the decoder's row in the making, emptied at the start of the call
  wxString intervalText;  // prepared by the interval rule for column 9
  bool wiegand = false;   // the station was written in a "WG:" form
  uint8_t family = 0;     // a controller event's node family, read once for its row
  LiveEvent event;
};

}  // namespace vigil
