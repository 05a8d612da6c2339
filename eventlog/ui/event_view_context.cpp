/*
 * Holds the context in one function-local static, built on first use; a set replaces it whole,
 * also behind references handed out earlier.
 */
#include "eventlog/ui/event_view_context.h"

#include <utility>

namespace vigil {

namespace {

EventViewContext& Context() {
  static EventViewContext context;
  return context;
}

}  // namespace

void SetEventViewContext(EventViewContext context) { Context() = std::move(context); }
const EventViewContext& GetEventViewContext() { return Context(); }

int ServerDutyType(const EventViewContext& context) {
  return context.serverDutyType ? context.serverDutyType() : 0;
}

}  // namespace vigil
