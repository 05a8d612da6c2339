#include "eventlog/decode/row_text_arena.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vigil {
namespace {

static_assert(sizeof(wchar_t) == 4, "texts are kept as code points of 32 bits");

// Texts start on 4-byte boundaries and an id counts those units from the start of the
// first block, so 32-bit ids reach 16 GB of text.
constexpr size_t kUnit = 4;
constexpr size_t kBlockBytes = size_t(1) << 20;
constexpr size_t kMaxBlocks = (size_t(UINT32_MAX) + 1) * kUnit / kBlockBytes;

constexpr size_t kRecentTexts = 4096;

// Code points as UTF-8, extended past U+10FFFF and to surrogates so that every value a
// wxString holds comes back unchanged. Byte order then equals code point order. Writes
// at most 7 bytes; returns the end.
char* PutUtf8(char* out, uint32_t c) {
  if (c < 0x80) {
    *out++ = char(c);
    return out;
  }
  int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : c < 0x200000 ? 3 : c < 0x4000000 ? 4 : c < 0x80000000u ? 5 : 6;
  static const unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
  *out++ = char(kLead[tail] | (tail < 6 ? c >> (6 * tail) : 0));
  while (tail-- > 0) *out++ = char(0x80 | ((c >> (6 * tail)) & 0x3F));
  return out;
}

// A text's byte count ahead of its bytes, 7 bits a byte; the number of bytes written.
size_t WriteLength(char* out, size_t n) {
  size_t i = 0;
  for (; n >= 0x80; n >>= 7) out[i++] = char(0x80 | (n & 0x7F));
  out[i++] = char(n);
  return i;
}

uint64_t Hash(const char* data, size_t size) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t chunk;
    std::memcpy(&chunk, data + i, 8);
    h = (h ^ chunk) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  uint64_t last = 0;
  std::memcpy(&last, data + i, size - i);
  h = (h ^ last) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

}  // namespace

RowTextArena::Bytes RowTextArena::Stored(uint32_t id) const {
  const size_t offset = size_t(id) * kUnit;
  const char* p = m_blocks[offset / kBlockBytes].get() + offset % kBlockBytes;
  size_t size = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*p++);
    size |= size_t(byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  return {p, size};
}

uint32_t RowTextArena::Store(const char* utf8, size_t size) {
  char head[10];
  const size_t headSize = WriteLength(head, size);
  const size_t need = headSize + size;
  size_t start = m_used;
  if (m_blocks.empty() || start + need > kBlockBytes) {
    if (m_blocks.size() >= kMaxBlocks) throw std::bad_alloc();
    // The first unit of all stays unused: its id is the empty text's. A text longer than
    // a block gets a block of its own, which nothing follows.
    start = m_blocks.empty() ? kUnit : 0;
    m_blocks.push_back(std::make_unique_for_overwrite<char[]>(std::max(start + need, kBlockBytes)));
  }
  char* p = m_blocks.back().get() + start;
  std::memcpy(p, head, headSize);
  std::memcpy(p + headSize, utf8, size);
  m_used = (start + need + kUnit - 1) / kUnit * kUnit;
  return uint32_t(((m_blocks.size() - 1) * kBlockBytes + start) / kUnit);
}

uint32_t RowTextArena::Intern(const wxString& text) {
  if (text.empty()) return kEmpty;
  const size_t length = text.length();
  if (m_utf8.size() < length * 7) m_utf8.resize(length * 7);
  const wchar_t* chars = text.wc_str();
  char* end = m_utf8.data();
  for (size_t i = 0; i < length; ++i) end = PutUtf8(end, uint32_t(chars[i]));
  const size_t size = size_t(end - m_utf8.data());

  if (m_recent.empty()) m_recent.assign(kRecentTexts, 0);
  const uint64_t hash = Hash(m_utf8.data(), size);
  uint64_t& recent = m_recent[hash % kRecentTexts];
  const uint64_t tag = hash & 0xFFFFFFFF00000000ull;
  if (recent != 0 && (recent & 0xFFFFFFFF00000000ull) == tag) {
    const Bytes b = Stored(uint32_t(recent));
    if (b.size == size && std::memcmp(b.data, m_utf8.data(), size) == 0) return uint32_t(recent);
  }
  const uint32_t id = Store(m_utf8.data(), size);
  recent = tag | id;
  return id;
}

wxString RowTextArena::Text(uint32_t id) const {
  if (id == kEmpty) return wxString();
  const Bytes b = Stored(id);
  std::wstring out;
  out.reserve(b.size);
  for (size_t i = 0; i < b.size;) {
    const auto lead = static_cast<unsigned char>(b.data[i++]);
    if (lead < 0x80) {
      out += wchar_t(lead);
      continue;
    }
    const int tail = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : lead < 0xFE ? 5 : 6;
    uint32_t c = tail < 6 ? lead & (0x3F >> tail) : 0;
    for (int k = 0; k < tail && i < b.size; ++k) c = c << 6 | (static_cast<unsigned char>(b.data[i++]) & 0x3F);
    out += wchar_t(c);
  }
  return wxString(out);
}

int RowTextArena::Compare(uint32_t a, uint32_t b) const {
  if (a == b) return 0;
  if (a == kEmpty) return -1;
  if (b == kEmpty) return 1;
  const Bytes x = Stored(a), y = Stored(b);
  const int c = std::memcmp(x.data, y.data, std::min(x.size, y.size));
  if (c != 0) return c < 0 ? -1 : 1;
  return x.size < y.size ? -1 : x.size > y.size ? 1 : 0;
}

void RowTextArena::Clear() {
  m_blocks.clear();
  m_used = 0;
  std::vector<uint64_t>().swap(m_recent);
}

}  // namespace vigil
