#include "mail/mime/header_list.h"

#include <algorithm>

#include "mail/mime/text_util.h"

namespace vigil::mime {

size_t HeaderList::NoCaseHash::operator()(std::string_view text) const {
  size_t hash = 14695981039346656037ull;  // FNV-1a over the lower-case bytes
  for (char c : text) {
    hash ^= static_cast<unsigned char>(AsciiLower(c));
    hash *= 1099511628211ull;
  }
  return hash;
}

bool HeaderList::NoCaseEqual::operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }

Header* HeaderList::Find(std::string_view name, size_t nth) const {
  const auto it = m_byName.find(name);
  if (it == m_byName.end() || nth >= it->second.size()) return nullptr;
  return m_nodes[it->second[nth]].get();
}

size_t HeaderList::OccurrenceOf(const Header* h) const {
  const auto it = m_byName.find(h->name);
  if (it == m_byName.end()) return 0;
  const auto& slots = it->second;
  if (h->slot >= m_nodes.size() || m_nodes[h->slot].get() != h) return slots.size();
  return static_cast<size_t>(std::lower_bound(slots.begin(), slots.end(), h->slot) - slots.begin());
}

Header* HeaderList::Add(const std::string& name) {
  Header* h;
  if (m_free.empty()) {
    m_nodes.push_back(std::make_unique<Header>());
    h = m_nodes.back().get();
    h->slot = m_nodes.size() - 1;
  } else {
    h = m_nodes[*m_free.begin()].get();
    m_free.erase(m_free.begin());
  }
  h->name = name;
  auto it = m_byName.find(name);
  if (it == m_byName.end()) it = m_byName.emplace(name, std::vector<size_t>()).first;
  auto& slots = it->second;
  slots.insert(std::lower_bound(slots.begin(), slots.end(), h->slot), h->slot);
  return h;
}

void HeaderList::Remove(Header* h) {
  if (h->name.empty()) return;
  if (const auto it = m_byName.find(h->name); it != m_byName.end()) {
    auto& slots = it->second;
    const auto pos = std::lower_bound(slots.begin(), slots.end(), h->slot);
    if (pos != slots.end() && *pos == h->slot) slots.erase(pos);
    if (slots.empty()) m_byName.erase(it);
  }
  h->name.clear();
  h->value.clear();
  h->decoded.reset();
  h->encodedHere = false;
  m_free.insert(h->slot);
}

void HeaderList::Clear() {
  m_nodes.clear();
  m_byName.clear();
  m_free.clear();
}

}  // namespace vigil::mime
