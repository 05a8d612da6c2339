#pragma once
// The state of one CEventDecoder::DecodeEvent or MakeRow call, shared by the decoder's
// sources. Its texts live with the caller: a kept row's call makes none of them.
#include "eventlog/decode/event_decoder.h"

namespace vigil {

struct CEventDecoder::Decode {
  Decode(EventRow& rowToFill, wxString& interval, LiveEvent& liveEvent)
      : row(rowToFill), intervalText(interval), event(liveEvent) {}
  bool live = false;
  uint64_t itemDataBase = 0;
  uint64_t recIndex = 0;
  uint32_t rowNumber = 0;  // column 0
  uint8_t code = 0;       // byte 1
  int minuteOfDay = 0;    // hour * 60 + minute
  int user = 0;           // bytes 11-12, big-endian
  EventRow& row;  // the decoder's row in the making, emptied at the start of the call
  wxString& intervalText;  // prepared by the interval rule for column 9
  bool wiegand = false;   // the station was written in a "WG:" form
  uint8_t family = 0;     // a controller event's node family, read once for its row
  // What the live actions are told of the event; a kept row's is noted and never read.
  LiveEvent& event;
};

}  // namespace vigil
