#include "link/floorplan/plan_archive.h"

#include "link/floorplan/le_bytes.h"
#include "platform/codepage.h"

#include <cstring>
#include <string>
#include <string_view>

namespace vigil {

namespace {

using namespace plan_bytes;

// The archive's tags: an object tag is the index of an object read before (0 none); a
// class tag (bit 15, or bit 31 in the long form) the index of a class named before,
// 0xFFFF a class named right here.
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kLongObjectTag = 0x7FFF;
constexpr uint32_t kLongClassTag = 0x80000000u;
constexpr char kObjectClass[] = "CPopIORec";

class ArchiveReader {
 public:
  explicit ArchiveReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

  bool Bytes(size_t count, const uint8_t*& at) {
    if (m_bytes.size() - m_pos < count) return false;
    at = m_bytes.data() + m_pos;
    m_pos += count;
    return true;
  }
  bool Byte(uint8_t& value) {
    const uint8_t* at;
    if (!Bytes(1, at)) return false;
    value = at[0];
    return true;
  }
  bool Word(uint16_t& value) {
    const uint8_t* at;
    if (!Bytes(2, at)) return false;
    value = Get16(at);
    return true;
  }
  bool Dword(uint32_t& value) {
    const uint8_t* at;
    if (!Bytes(4, at)) return false;
    value = Get32(at);
    return true;
  }
  bool Float(float& value) {
    const uint8_t* at;
    if (!Bytes(4, at)) return false;
    value = GetFloat(at);
    return true;
  }

  // A length-prefixed string: a byte below 0xFF is the length; else a word follows, which
  // 0xFFFE marks as UTF-16 (the length then starts over with a byte); a word of 0xFFFF
  // is followed by a double word, and 0xFFFFFFFF by a quad word.
  bool String(wxString& text) {
    bool wide = false;
    uint64_t length = 0;
    if (!Length(wide, length)) return false;
    const uint64_t size = length * (wide ? 2 : 1);
    if (length > m_bytes.size() || size > m_bytes.size() - m_pos) return false;
    const uint8_t* at;
    if (!Bytes(static_cast<size_t>(size), at)) return false;
    if (!wide) {
      text = FromAnsi(std::string_view(reinterpret_cast<const char*>(at), static_cast<size_t>(size)));
      return true;
    }
    std::u16string units(static_cast<size_t>(length), u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(Get16(at + 2 * i));
    text = FromU16(units);
    return true;
  }

  bool Length(bool& wide, uint64_t& length) {
    uint8_t b;
    if (!Byte(b)) return false;
    length = b;
    if (b < 0xFF) return true;
    uint16_t w;
    if (!Word(w)) return false;
    if (w == 0xFFFE) {
      wide = true;
      if (!Byte(b)) return false;
      length = b;
      if (b < 0xFF) return true;
      if (!Word(w)) return false;
    }
    length = w;
    if (w < 0xFFFF) return true;
    uint32_t d;
    if (!Dword(d)) return false;
    length = d;
    if (d < 0xFFFFFFFFu) return true;
    uint32_t low, high;
    if (!Dword(low) || !Dword(high)) return false;
    length = uint64_t{high} << 32 | low;
    return true;
  }

  // Whether every byte has been read.
  bool AtEnd() const { return m_pos == m_bytes.size(); }

  // An element count: a word, or 0xFFFF and a double word.
  bool Count(uint32_t& count) {
    uint16_t w;
    if (!Word(w)) return false;
    count = w;
    return w != 0xFFFF || Dword(count);
  }

 private:
  const std::vector<uint8_t>& m_bytes;
  size_t m_pos = 0;
};

bool ReadObjectFields(ArchiveReader& in, CPopIORec& o) {
  uint8_t kind, node;
  if (!in.String(o.m_strName) || !in.String(o.m_strLabel) || !in.String(o.m_strNote) || !in.Byte(kind) ||
      !in.Byte(node) || !in.Byte(o.m_byReserved4) || !in.Byte(o.m_byReserved5) || !in.Byte(o.m_nSubKind) ||
      !in.Byte(o.m_byReserved6) || !in.Dword(o.m_nPoint) || !in.Float(o.m_fScale) || !in.Float(o.m_fOffset)) {
    return false;
  }
  o.m_nKind = kind;
  o.m_nNode = node;
  for (uint16_t& position : o.m_pos) {
    if (!in.Word(position)) return false;
  }
  if (!in.Word(o.m_wFlags)) return false;
  for (uint8_t& colour : o.m_color) {
    if (!in.Byte(colour)) return false;
  }
  return in.Word(o.m_wReserved2);
}

// Reads one object of the list. The archive numbers what it reads from 1 on, classes
// and objects alike; `next` is the next number, `objectClass` the number of the
// object class once it has been named (0 before).
bool ReadObject(ArchiveReader& in, uint32_t& next, uint32_t& objectClass, PlanContent& content) {
  uint16_t tag;
  if (!in.Word(tag)) return false;
  uint32_t longTag = 0;
  if (tag == kLongObjectTag && !in.Dword(longTag)) return false;
  if (tag == kNewClassTag) {
    uint16_t schema, length;
    const uint8_t* name;
    if (!in.Word(schema) || !in.Word(length) || !in.Bytes(length, name)) return false;
    const std::string_view className(reinterpret_cast<const char*>(name), length);
    if (objectClass != 0 || schema != 0 || className != kObjectClass) return false;
    objectClass = next++;
  } else {
    const bool isClass = tag == kLongObjectTag ? (longTag & kLongClassTag) != 0 : (tag & kClassTag) != 0;
    const uint32_t index = tag == kLongObjectTag ? longTag & ~kLongClassTag : uint32_t{tag} & ~uint32_t{kClassTag};
    // An object tag refers to no object or to one already in the list: the plan would
    // hold it twice.
    if (!isClass || objectClass == 0 || index != objectClass) return false;
  }
  auto object = std::make_unique<CPopIORec>();
  if (!ReadObjectFields(in, *object)) return false;
  ++next;
  content.objects.push_back(std::move(object));
  return true;
}

}  // namespace

bool ReadPlanArchive(const std::vector<uint8_t>& bytes, PlanContent& content) {
  content = PlanContent();
  ArchiveReader in(bytes);
  uint32_t count = 0;
  bool read = in.String(content.picture) && in.Count(count);
  uint32_t next = 1, objectClass = 0;
  for (uint32_t i = 0; read && i < count; ++i) read = ReadObject(in, next, objectClass, content);
  // The plan ends with its last object: bytes after it are no part of a plan.
  read = read && in.AtEnd();
  if (!read) content = PlanContent();
  return read;
}

}  // namespace vigil
