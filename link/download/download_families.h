#pragma once
// The groups of controller families that more than one download treats alike.
#include <cstdint>

namespace vigil {

// Controllers of one door (families 5 to 8, 12, 15, 17, 19): the controller query gives
// their own door's number, a user's alias and start date go to them in the 0x4D name
// frame, and the users with their own door-group set get their rights at that door in a
// door-map phase after the card records.
bool IsOneDoorController(uint8_t family);

// The families that keep a user's alias and begin date (or validity dates): the
// controllers of one door (name frame), family 21 (validity dates) and family 22
// (extended alias and begin-date commands).
bool KeepsNamesAndDates(uint8_t family);

}  // namespace vigil
