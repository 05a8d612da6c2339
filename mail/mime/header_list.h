#pragma once
// The header list of a part: header nodes in document order, with an index by
// name (ignoring ASCII case) so that a lookup or an insertion costs the same
// however many headers the part holds.
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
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
  struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const;
  };
  struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  // Positions of the live headers of one name, ascending; most names occur once,
  // so the first is kept apart and the others only allocate when there are any.
  class Positions {
   public:
    explicit Positions(size_t slot) : m_first(slot) {}
    size_t Size() const { return 1 + m_more.size(); }
    size_t At(size_t nth) const { return nth == 0 ? m_first : m_more[nth - 1]; }
    // How many positions are below `slot`.
    size_t CountBelow(size_t slot) const;
    void Insert(size_t slot);
    // Removes `slot`; false when it was the only position.
    bool Erase(size_t slot);

   private:
    size_t m_first;
    std::vector<size_t> m_more;
  };
  Nodes m_nodes;
  std::unordered_map<std::string, Positions, NoCaseHash, NoCaseEqual> m_byName;
  std::set<size_t> m_free;  // positions of deleted nodes
};

}  // namespace vigil::mime
