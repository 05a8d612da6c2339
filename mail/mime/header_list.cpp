/*
 * Keeps headers in numbered slots and finds them by name, ignoring case, through an open-addressed
 * hash table. A bucket points to an entry of m_names, which lists in ascending order the slots
 * holding that name, so the nth header of a name is its nth slot. Remove empties a Header but
 * keeps the object for Add to reuse. Name entries stay until Clear, even with no slots left, so
 * probing can stop at the first empty bucket.
 */
#include "mail/mime/header_list.h"

#include <algorithm>

#include "mail/mime/text_util.h"

namespace vigil::mime {

namespace {
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

// m_first is the smallest slot and m_more holds the others in ascending order. For slots 2, 5 and
// 9, CountBelow(9) is 1 + 1 = 2 and CountBelow(2) is 0.
size_t HeaderList::Positions::CountBelow(size_t slot) const {
  if (m_first == kNone || slot <= m_first) return 0;
  return 1 + static_cast<size_t>(std::lower_bound(m_more.begin(), m_more.end(), slot) - m_more.begin());
}

void HeaderList::Positions::Insert(size_t slot) {
  if (m_first == kNone) {
    m_first = slot;
    return;
  }
  // A new smallest slot takes over m_first, and the old one moves into m_more: adding 1 to 2, 5
  // gives 1 and then 2, 5.
  if (slot < m_first) std::swap(slot, m_first);
  m_more.insert(std::lower_bound(m_more.begin(), m_more.end(), slot), slot);
}

void HeaderList::Positions::Erase(size_t slot) {
  if (slot == m_first) {
    if (m_more.empty()) {
      m_first = kNone;
    } else {
      // Promoting the front of m_more keeps m_first the smallest.
      m_first = m_more.front();
      m_more.erase(m_more.begin());
    }
    return;
  }
  const auto pos = std::lower_bound(m_more.begin(), m_more.end(), slot);
  if (pos != m_more.end() && *pos == slot) m_more.erase(pos);
}

uint64_t HeaderList::Hash(std::string_view name) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a over the lower-case bytes
  for (char c : name) {
    hash ^= static_cast<unsigned char>(LowerAscii(c));
    hash *= 1099511628211ull;
  }
  return hash ^ (hash >> 29);  // the table uses the low bits
}

// Returns the bucket of the name, or the empty one where it belongs. The table must not be empty,
// and the loop ends only because Add leaves at least half of the buckets free.
size_t HeaderList::Probe(std::string_view name, uint64_t hash) const {
  const size_t mask = m_table.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Bucket& b = m_table[i];
    if (b.name == kEmpty || (b.hash == hash && EqualsNoCase(m_names[b.name].text, name))) return i;
  }
}

const HeaderList::Positions* HeaderList::PositionsOf(std::string_view name) const {
  if (m_table.empty()) return nullptr;
  const Bucket& b = m_table[Probe(name, Hash(name))];
  return b.name == kEmpty ? nullptr : &m_names[b.name].positions;
}

void HeaderList::Grow() {
  // Sizes run 16, 32, 64 and so on; the masks work only with powers of two.
  std::vector<Bucket> old(std::max<size_t>(16, m_table.size() * 2));
  old.swap(m_table);
  const size_t mask = m_table.size() - 1;
  for (const Bucket& b : old) {
    if (b.name == kEmpty) continue;
    size_t i = b.hash & mask;
    while (m_table[i].name != kEmpty) i = (i + 1) & mask;
    m_table[i] = b;
  }
}

Header* HeaderList::Find(std::string_view name, size_t nth) const {
  const Positions* positions = PositionsOf(name);
  if (!positions || nth >= positions->Size()) return nullptr;
  return m_nodes[positions->At(nth)].get();
}

size_t HeaderList::OccurrenceOf(const Header* h) const {
  const Positions* positions = PositionsOf(h->name);
  if (!positions) return 0;
  // A header that is not held by this list at its slot gets the full count of its name.
  if (h->slot >= m_nodes.size() || m_nodes[h->slot].get() != h) return positions->Size();
  return positions->CountBelow(h->slot);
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
  // Growing comes before the probe, since it would invalidate the bucket reference. With 16
  // buckets, 8 names fit and the next Add doubles the table.
  if ((m_names.size() + 1) * 2 > m_table.size()) Grow();
  const uint64_t hash = Hash(name);
  Bucket& b = m_table[Probe(name, hash)];
  if (b.name == kEmpty) {
    b.hash = hash;
    b.name = static_cast<uint32_t>(m_names.size());
    m_names.push_back(Name{name, Positions()});
  }
  m_names[b.name].positions.Insert(h->slot);
  return h;
}

void HeaderList::Remove(Header* h) {
  // An empty name marks a removed header, so a second call does nothing.
  if (h->name.empty()) return;
  if (!m_table.empty()) {
    const Bucket& b = m_table[Probe(h->name, Hash(h->name))];
    // The slot is found through the name, so this must precede clearing it.
    if (b.name != kEmpty) m_names[b.name].positions.Erase(h->slot);
  }
  h->name.clear();
  h->value.clear();
  h->decoded.reset();
  h->encodedHere = false;
  m_free.insert(h->slot);
}

void HeaderList::Clear() {
  m_nodes.clear();
  m_names.clear();
  m_table.clear();
  m_free.clear();
}

}  // namespace vigil::mime
