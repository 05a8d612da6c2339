#include "mail/mime/header_list.h"

#include <algorithm>

#include "mail/mime/text_util.h"

namespace vigil::mime {

namespace {
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

size_t HeaderList::NoCaseHash::operator()(std::string_view text) const {
  size_t hash = 14695981039346656037ull;  // FNV-1a over the lower-case bytes
  for (char c : text) {
    hash ^= static_cast<unsigned char>(LowerAscii(c));
    hash *= 1099511628211ull;
  }
  return hash;
}

bool HeaderList::NoCaseEqual::operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }

size_t HeaderList::Positions::CountBelow(size_t slot) const {
  if (slot <= m_first) return 0;
  return 1 + static_cast<size_t>(std::lower_bound(m_more.begin(), m_more.end(), slot) - m_more.begin());
}

void HeaderList::Positions::Insert(size_t slot) {
  if (slot < m_first) std::swap(slot, m_first);
  m_more.insert(std::lower_bound(m_more.begin(), m_more.end(), slot), slot);
}

bool HeaderList::Positions::Erase(size_t slot) {
  if (slot == m_first) {
    if (m_more.empty()) return false;
    m_first = m_more.front();
    m_more.erase(m_more.begin());
    return true;
  }
  const auto pos = std::lower_bound(m_more.begin(), m_more.end(), slot);
  if (pos != m_more.end() && *pos == slot) m_more.erase(pos);
  return true;
}

Header* HeaderList::Find(std::string_view name, size_t nth) const {
  const auto it = m_byName.find(name);
  if (it == m_byName.end() || nth >= it->second.Size()) return nullptr;
  return m_nodes[it->second.At(nth)].get();
}

size_t HeaderList::OccurrenceOf(const Header* h) const {
  const auto it = m_byName.find(h->name);
  if (it == m_byName.end()) return 0;
  if (h->slot >= m_nodes.size() || m_nodes[h->slot].get() != h) return it->second.Size();
  return it->second.CountBelow(h->slot);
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
  if (const auto it = m_byName.find(name); it != m_byName.end())
    it->second.Insert(h->slot);
  else
    m_byName.emplace(name, Positions(h->slot));
  return h;
}

void HeaderList::Remove(Header* h) {
  if (h->name.empty()) return;
  if (const auto it = m_byName.find(h->name); it != m_byName.end() && !it->second.Erase(h->slot)) m_byName.erase(it);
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
