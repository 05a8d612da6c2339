/*
 * Loads and saves the abnormal-event rules as profile keys. One list pairs each integer key with
 * its field and is walked by both directions, so a new integer rule added there is both read and
 * written. The prompt texts are not in that list and are handled separately in each function.
 */
#include "eventlog/report/dialogs/abnormal_rules.h"

#include "platform/profile.h"

namespace vigil {

namespace {

constexpr const char* kSection = "Settings";

// Each integer rule with its key; the four-part rules are keyed "<name>1" to "<name>4".
template <typename Rules, typename Int, typename Array>
void ForEachInt(Rules& r, Int&& single, Array&& quad) {
  single("EventChkInvalidCard", r.EventChkInvalidCard);
  single("EventChkExpiry", r.EventChkExpiry);
  single("EventChkOpenTooLong", r.EventChkOpenTooLong);
  single("EventChkForceOpen", r.EventChkForceOpen);
  single("EventChkFpError", r.EventChkFpError);
  single("EventChkOffLine", r.EventChkOffLine);
  single("EventChkInterval", r.EventChkInterval);
  single("EventInterval", r.EventInterval);
  single("EventInterStr", r.EventInterStr);
  single("EventInterEnd", r.EventInterEnd);
  quad("EventChkZone", r.EventChkZone);
  quad("EventZoneStr", r.EventZoneStr);
  quad("EventZoneEnd", r.EventZoneEnd);
}

// Keys count from 1 while the arrays count from 0, so index 0 of "EventChkZone" is stored as
// "EventChkZone1".
wxString Numbered(const char* name, size_t i) { return wxString::Format("%s%zu", name, i + 1); }

}  // namespace

AbnormalRules LoadAbnormalRules(const Profile& profile) {
  AbnormalRules rules;
  // The value already in the field is passed as the default, so the struct's initial values, such
  // as 480 for EventInterStr, are the defaults of the keys.
  ForEachInt(
      rules, [&](const char* key, int& value) { value = profile.GetProfileInt(kSection, key, value); },
      [&](const char* name, std::array<int, 4>& values) {
        for (size_t i = 0; i < values.size(); ++i)
          values[i] = profile.GetProfileInt(kSection, Numbered(name, i), values[i]);
      });
  rules.EventIntervalPrompt = profile.GetProfileString(kSection, "EventIntervalPrompt");
  for (size_t i = 0; i < rules.EventPrompt.size(); ++i)
    rules.EventPrompt[i] = profile.GetProfileString(kSection, Numbered("EventPrompt", i));
  return rules;
}

bool SaveAbnormalRules(Profile& profile, const AbnormalRules& rules) {
  // The callbacks take their values by non-const reference because loading assigns through them,
  // so the const rules are copied first.
  AbnormalRules copy = rules;
  // The &= operator does not short-circuit: after a failed key the remaining ones are still
  // written, and the result stays false.
  bool written = true;
  ForEachInt(
      copy, [&](const char* key, int& value) { written &= profile.WriteProfileInt(kSection, key, value); },
      [&](const char* name, std::array<int, 4>& values) {
        for (size_t i = 0; i < values.size(); ++i)
          written &= profile.WriteProfileInt(kSection, Numbered(name, i), values[i]);
      });
  written &= profile.WriteProfileString(kSection, "EventIntervalPrompt", rules.EventIntervalPrompt);
  for (size_t i = 0; i < rules.EventPrompt.size(); ++i)
    written &= profile.WriteProfileString(kSection, Numbered("EventPrompt", i), rules.EventPrompt[i]);
  return written;
}

}  // namespace vigil
