#pragma once
// The event-code table: which controller event codes exist, the string id of each
// code's text, which codes carry a user address, which are hidden, and which count as
// alarm or error. Client and server messages (record type 0) are keyed by byte 10.
#include <cstdint>

namespace vigil {

// Controller events: text id = kEventTextBase + code unless the table says otherwise.
constexpr uint32_t kEventTextBase = 10098;
// Messages of the client or the server: text id = kMessageTextBase + message code.
constexpr uint32_t kMessageTextBase = 10208;
// Point states of message 54: text id = base + state for the states a kind has
// (digital input 0-16, digital output 0-23, analogue 0-4); any other state is named by
// kUnknownStateText ("%d").
struct PointStateTexts {
  uint32_t base;
  int count;
};
constexpr PointStateTexts kDigitalInputStates{10031, 17};
constexpr PointStateTexts kDigitalOutputStates{10154, 24};
constexpr PointStateTexts kAnalogueStates{10178, 5};
constexpr uint32_t kUnknownStateText = 44300;

// Codes whose bytes 11-12 hold a user address (the 256 flags of the decoder).
bool EventHasUser(uint8_t code);
// Codes that give no row at all.
bool EventIsHidden(uint8_t code);
// Alarm class (alarm confirmation) and error class (error confirmation).
bool EventIsAlarm(uint8_t code);
bool EventIsError(uint8_t code);
// String id of a controller event's text; 0 when the code has no text of the table
// (hidden codes, codes 88 and 251 whose texts are built otherwise).
uint32_t EventTextId(uint8_t code);

}  // namespace vigil
