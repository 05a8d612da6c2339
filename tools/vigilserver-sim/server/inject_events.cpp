/*
 * Builds the records of named events from an area, a node and a local time. Both public functions
 * go through ControllerEvent, which fills the fields they share; a swipe then adds its user
 * address.
 */
#include "inject_events.h"

namespace vigil::sim {

namespace {

// A controller event (record type 1) of `node` in `area` at `when`.
EventRecord ControllerEvent(uint8_t code, int area, int node, const std::tm& when) {
  // Zeroed first, so that bytes not set below are 0.
  EventRecord r{};
  r.LOG_LEN = 24;
  r.LOG_CODE = code;
  r.CTL_NODE = static_cast<uint8_t>(node);
  r.node = static_cast<uint8_t>(node);
  r.AREA_CODE = static_cast<uint8_t>(area);
  r.LOG_TYPE = 1;
  r.second = static_cast<uint8_t>(when.tm_sec);
  r.minute = static_cast<uint8_t>(when.tm_min);
  r.hour = static_cast<uint8_t>(when.tm_hour);
  r.weekday = static_cast<uint8_t>(when.tm_wday + 1);  // 1 = Sunday
  r.day = static_cast<uint8_t>(when.tm_mday);
  r.month = static_cast<uint8_t>(when.tm_mon + 1);
  // Years count from 2000: a tm_year of 125 (2025) is stored as 25.
  r.year = static_cast<uint8_t>(when.tm_year + 1900 - 2000);
  auto* bytes = reinterpret_cast<uint8_t*>(&r);
  bytes[event_offset::SUB_NODE] = 1;                        // reader 1
  bytes[event_offset::DOORNO] = static_cast<uint8_t>(node);  // the node's door
  return r;
}

}  // namespace

EventRecord SwipeEvent(int area, int node, int user, const std::tm& when) {
  EventRecord r = ControllerEvent(kCodeNormalPassage, area, node, when);
  auto* bytes = reinterpret_cast<uint8_t*>(&r);
  // High byte first: user 300 (0x012C) is stored as 1, 44.
  bytes[event_offset::USER_ADDR] = static_cast<uint8_t>(user >> 8);
  bytes[event_offset::USER_ADDR + 1] = static_cast<uint8_t>(user);
  return r;
}

EventRecord AlarmEvent(int area, int node, const std::tm& when) {
  return ControllerEvent(kCodeAlarm, area, node, when);
}

}  // namespace vigil::sim
