/*
 * Keeps, for each user address, the few events that the sorting rules pick and hands them out in
 * address order. Insert decides for each event whether it is added, replaces a kept one or is
 * dropped; Walk then runs over the result. A user's vector is filled as soon as it is made, so its
 * first and last node can be read without a check.
 */
#include "eventlog/sorting/message_sorting.h"

namespace vigil {

namespace {

void TakeEvent(MessageSortNode& kept, const MessageSortNode& node) {
  kept.time = node.time;
  kept.recordNumber = node.recordNumber;
  kept.timeClass = node.timeClass;
  kept.record = node.record;
}

}  // namespace

void CMessageSorting::Insert(const MessageSortNode& node, bool perClass) {
  auto [it, fresh] = m_users.try_emplace(node.key);
  std::vector<MessageSortNode>& nodes = it->second;
  if (fresh) {
    nodes.push_back(node);
    return;
  }
  if (perClass) {
    for (MessageSortNode& kept : nodes) {
      if (kept.timeClass != node.timeClass) continue;
      if (node.time < kept.time) TakeEvent(kept, node);  // the class stays the same
      return;
    }
    // Only the user who ends the list compares the new class with his last node's.
    const bool endsTheList = std::next(it) == m_users.end();
    // For the last user, classes 1, 3 with a new 2 become 1, 2, 3; a further 0 passes only the
    // last node and gives 1, 2, 0, 3.
    if (endsTheList && node.timeClass < nodes.back().timeClass)
      nodes.insert(nodes.end() - 1, node);
    else
      nodes.push_back(node);
    return;
  }
  // With 08:00 and 17:00 kept, 07:50 replaces the first, 18:00 the second, and 12:00 or a repeat
  // of either time is dropped.
  if (nodes.size() >= 2) {
    if (node.time < nodes[0].time)
      TakeEvent(nodes[0], node);
    else if (node.time > nodes[1].time)
      TakeEvent(nodes[1], node);
    return;
  }
  if (node.time < nodes[0].time)
    nodes.insert(nodes.begin(), node);
  else
    nodes.push_back(node);
}

size_t CMessageSorting::Count() const {
  size_t count = 0;
  for (const auto& [key, nodes] : m_users) count += nodes.size();
  return count;
}

void CMessageSorting::Walk(
    const std::function<void(const MessageSortNode& node, const MessageSortNode* next)>& visit) const {
  // Each node is held back one step until its follower is known. The follower may belong to the
  // next user, so a visitor that pairs nodes has to compare keys.
  const MessageSortNode* previous = nullptr;
  for (const auto& [key, nodes] : m_users)
    for (const MessageSortNode& node : nodes) {
      if (previous) visit(*previous, &node);
      previous = &node;
    }
  if (previous) visit(*previous, nullptr);
}

}  // namespace vigil
