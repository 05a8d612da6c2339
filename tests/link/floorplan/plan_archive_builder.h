#pragma once
// Plan files of the older form, byte by byte as the first versions' framework archived
// them: length-prefixed strings (one-byte characters, or UTF-16 behind FF FE FF), an
// element count, and each object behind its class tag.
#include <cstdint>
#include <cstring>
#include <string>

namespace vigil::test {

struct ArchivedObject {
  std::string name, label, note;   // one-byte characters
  std::u16string wideLabel;        // used instead of `label` when not empty
  uint8_t kind = 2, node = 1, reserved4 = 0, reserved5 = 0, subKind = 0, reserved6 = 0;
  uint32_t point = 1;
  float scale = 1.0f, offset = 0.0f;
  uint16_t pos[6] = {10, 10, 10, 20, 10, 30};
  uint16_t flags = 0;
  uint8_t colour[4] = {192, 192, 192, 0};
  uint16_t reserved2 = 0;
};

class PlanArchiveBuilder {
 public:
  void Byte(uint8_t b) { bytes += char(b); }
  void Word(uint16_t w) {
    Byte(uint8_t(w));
    Byte(uint8_t(w >> 8));
  }
  void Dword(uint32_t d) {
    Word(uint16_t(d));
    Word(uint16_t(d >> 16));
  }
  void Length(size_t n) {
    if (n < 0xFF) return Byte(uint8_t(n));
    Byte(0xFF);
    Word(uint16_t(n));
  }
  void Narrow(const std::string& text) {
    Length(text.size());
    bytes += text;
  }
  void Wide(const std::u16string& text) {
    Byte(0xFF);
    Word(0xFFFE);
    Length(text.size());
    for (char16_t c : text) Word(uint16_t(c));
  }
  // The class named here: FF FF, schema, the name's length and the name.
  void NewClass(const std::string& name = "CPopIORec", uint16_t schema = 0) {
    Word(0xFFFF);
    Word(schema);
    Word(uint16_t(name.size()));
    bytes += name;
  }
  void Fields(const ArchivedObject& o) {
    Narrow(o.name);
    if (o.wideLabel.empty()) Narrow(o.label);
    else Wide(o.wideLabel);
    Narrow(o.note);
    for (uint8_t b : {o.kind, o.node, o.reserved4, o.reserved5, o.subKind, o.reserved6}) Byte(b);
    Dword(o.point);
    for (float f : {o.scale, o.offset}) {
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      Dword(bits);
    }
    for (uint16_t p : o.pos) Word(p);
    Word(o.flags);
    for (uint8_t c : o.colour) Byte(c);
    Word(o.reserved2);
  }

  std::string bytes;
};

}  // namespace vigil::test
