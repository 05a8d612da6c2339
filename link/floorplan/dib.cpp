#include "link/floorplan/dib.h"

#include "platform/message_box.h"
#include "widgets/dib_format.h"
#include "widgets/dib_reader.h"

#include <wx/log.h>

#include <array>
#include <optional>
#include <vector>

namespace vigil {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kHeadersSize = kFileHeaderSize + widgets::kInfoHeaderSize;

bool IsRowBitCount(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Some tools write a picture's rows without their padding to four bytes, so the
// header's image size, above 0, stays below the padded rows. A plan picture is read with
// that many bytes of pixels, the rest of its rows black (which the plan shows through):
// this gives the file's bytes so padded, the header's image size made the rows' size.
// None for every other file, which is read as it is stored.
std::optional<std::vector<uint8_t>> WithShortImagePadded(const wxString& path) {
  wxLogNull quiet;  // a file that does not open is told by the reading that follows
  wxFFile file(path, "rb");
  std::array<uint8_t, kHeadersSize> head{};
  if (!file.IsOpened() || file.Read(head.data(), head.size()) != head.size()) return std::nullopt;
  const uint32_t offBits = widgets::LoadLe32(head.data() + 10);
  const widgets::BitmapInfoHeader h = widgets::LoadInfoHeader(head.data() + kFileHeaderSize);
  if (widgets::LoadLe16(head.data()) != widgets::kBitmapFileType || h.biSize != widgets::kInfoHeaderSize ||
      h.biCompression != widgets::BI_RGB || h.biWidth <= 0 || h.biHeight <= 0 || h.biSizeImage == 0 ||
      !IsRowBitCount(h.biBitCount) || offBits < kHeadersSize)
    return std::nullopt;
  const uint64_t pixels = uint64_t(h.biWidth) * uint64_t(h.biHeight);
  if (pixels > widgets::kMaxDibPixels) return std::nullopt;
  const uint64_t rows = widgets::RowStride(h.biBitCount, uint64_t(h.biWidth)) * uint64_t(h.biHeight);
  const uint64_t stored = uint64_t(offBits) + h.biSizeImage;
  const wxFileOffset length = file.Length();
  // An image size past the file's end stays refused by the reading.
  if (h.biSizeImage >= rows || rows > widgets::kMaxDibBytes || length < 0 || uint64_t(length) < stored)
    return std::nullopt;
  std::vector<uint8_t> bytes(size_t(offBits + rows), 0);
  if (!file.Seek(0) || file.Read(bytes.data(), size_t(stored)) != size_t(stored)) return std::nullopt;
  widgets::StoreLe32(bytes.data() + kFileHeaderSize + 20, uint32_t(rows));
  return bytes;
}

}  // namespace

bool IsStoredBitmapForm(const widgets::BmpFileLayout& layout, const widgets::BitmapInfoHeader& header,
                        bool planPicture) {
  if (layout.headerSize != widgets::kInfoHeaderSize) return false;
  if (planPicture && header.biCompression != widgets::BI_RGB) return false;
  if (header.biWidth <= 0 || layout.height <= 0) return false;
  // The file header and the information header take 54 bytes; the colour masks and the
  // colour table must end at or before the pixels.
  const uint64_t tableEnd = kFileHeaderSize + uint64_t{widgets::kInfoHeaderSize} +
                            widgets::MaskSize(header) + uint64_t{widgets::PaletteSize(header)};
  return layout.offBits >= 54 && tableEnd <= layout.offBits;
}

bool CDib::ReadSection(const wxString& path) {
  widgets::BmpFileLayout layout;
  bool read = false;
  if (const std::optional<std::vector<uint8_t>> padded = WithShortImagePadded(path)) {
    widgets::MemoryByteSource source(padded->data(), padded->size());
    read = m_dib.Read(source, &layout);
  } else {
    read = m_dib.Read(path, &layout);
  }
  if (read && IsStoredBitmapForm(layout, m_dib.Header(), true)) return true;
  m_dib.Empty();
  AfxMessageBox(wxString::Format("ReadSection error on %s", path), MB_OK | MB_ICONERROR);
  return false;
}

bool CDib::ReadFromFile(wxFFile& file) {
  widgets::BmpFileLayout layout;
  bool read = false;
  if (file.IsOpened()) {
    widgets::FileByteSource source(file.fp());
    read = m_dib.Read(source, &layout, true, true) && IsStoredBitmapForm(layout, m_dib.Header(), false);
  }
  if (read) return true;
  m_dib.Empty();
  AfxMessageBox("Read error", MB_OK | MB_ICONERROR);
  return false;
}

bool CDib::WriteToFile(wxFFile& file) {
  bool written = false;
  wxLogNull quiet;  // the failure is reported once, in the message below
  if (!m_dib.IsEmpty() && file.IsOpened()) {
    const widgets::BitmapInfoHeader h = m_dib.Header();
    // The packed block holds the header, the masks and the colour table, then the pixels.
    const std::vector<uint8_t>& packed = m_dib.Packed();
    const size_t headersSize = h.biSize + widgets::MaskSize(h) + widgets::PaletteSize(h);
    std::array<uint8_t, kFileHeaderSize> fileHeader{};
    widgets::StoreLe16(fileHeader.data(), widgets::kBitmapFileType);
    // The file size field is left 0, as these files have always been written.
    widgets::StoreLe32(fileHeader.data() + 10, static_cast<uint32_t>(kFileHeaderSize + headersSize));
    written = file.Write(fileHeader.data(), fileHeader.size()) == fileHeader.size() &&
              file.Write(packed.data(), packed.size()) == packed.size() && file.Flush();
  }
  if (written) return true;
  AfxMessageBox(wxString::Format("Write error on %s", file.GetName()), MB_OK | MB_ICONERROR);
  return false;
}

bool CDib::Serialize(DibArchive& archive) {
  archive.Flush();
  return archive.IsStoring() ? WriteToFile(archive.GetFile()) : ReadFromFile(archive.GetFile());
}

}  // namespace vigil
