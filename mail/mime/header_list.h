#pragma once
// The header list of a part: header nodes in document order, with an index by
// name (ignoring ASCII case) so that a lookup or an insertion costs the same
// however many headers the part holds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vigil::mime {

struct Header {
  std::string name;  // empty: a deleted node waiting for reuse
  std::string value;  // the stored (wire) value
  std::optional<std::string> decoded;  // made on first read
  bool encodedHere = false;  // value holds encoded words made from `decoded` when it was set
  size_t slot = 0;  // position in the list
};

class HeaderList {
 public:
  using Nodes = std::vector<std::unique_ptr<Header>>;

  Nodes::const_iterator begin() const { return m_nodes.begin(); }
  Nodes::const_iterator end() const { return m_nodes.end(); }
  size_t size() const { return m_nodes.size(); }
  Header* operator[](size_t i) const { return m_nodes[i].get(); }

  // The `nth` (from 0) live header with the name, in document order; null when none.
  Header* Find(std::string_view name, size_t nth = 0) const;
  // How many live headers of the name of `h` come before `h`; all of them when
  // `h` is a node of another list.
  size_t OccurrenceOf(const Header* h) const;
  // A new node named `name`: the first deleted node when there is one, else a
  // node at the end.
  Header* Add(const std::string& name);
  // Empties a node (it keeps its position and waits for reuse).
  void Remove(Header* h);
  void Clear();

 private:
  // Positions of the live headers of one name, ascending; most names occur once,
  // so the first is kept apart and the others only allocate when there are any.
  class Positions {
   public:
    size_t Size() const { return m_first == kNone ? 0 : 1 + m_more.size(); }
    size_t At(size_t nth) const { return nth == 0 ? m_first : m_more[nth - 1]; }
    // How many positions are below `slot`.
    size_t CountBelow(size_t slot) const;
    void Insert(size_t slot);
    void Erase(size_t slot);

   private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t m_first = kNone;
    std::vector<size_t> m_more;
  };
  // A name seen in this list; it stays when its last header goes, with no positions.
  struct Name {
    std::string text;
    Positions positions;
  };
  // Open-addressing table of the names: the hash of a name and its index in m_names.
  struct Bucket {
    uint64_t hash = 0;
    uint32_t name = kEmpty;
  };
  static constexpr uint32_t kEmpty = UINT32_MAX;

  static uint64_t Hash(std::string_view name);
  // The bucket holding the name, or the empty bucket where it would go.
  size_t Probe(std::string_view name, uint64_t hash) const;
  const Positions* PositionsOf(std::string_view name) const;
  void Grow();

  Nodes m_nodes;
  std::vector<Name> m_names;
  std::vector<Bucket> m_table;  // a power of two in size, at most half full
  std::set<size_t> m_free;  // positions of deleted nodes
};

}  // namespace vigil::mime
