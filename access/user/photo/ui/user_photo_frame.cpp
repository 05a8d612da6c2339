/*
 * Shows one user's picture and lets the operator replace it. ShowUser keeps the address and a copy
 * of the record, then LoadPicture fills m_picture from the store or from a generated QR code, and
 * OnPaint only draws that bitmap. A double click goes through ChooseUserPhoto, which stores the
 * chosen file under the current address and loads the picture again. ShowUser therefore has to run
 * before a choice can reach the right user.
 */
#include "access/user/photo/ui/user_photo_frame.h"

#include "access/user/photo/qr_code_image.h"
#include "access/user/photo/user_photo_store.h"
#include "access/user/photo/user_qr_code.h"
#include "platform/message_box.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace vigil {

namespace {

// The handlers of the two picture formats a user's picture may have.
void AddPictureHandlers() {
  // wxImage owns the handlers it is given. Each new frame comes through here, and the lookup keeps
  // it from registering a format twice.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP)) wxImage::AddHandler(new wxBMPHandler);
}

wxImage QrCodeImage(const wxString& text) {
  QrImage qr;
  if (!MakeQrImage(text, qr)) return wxImage();
  // The false skips clearing the image, as the copy below overwrites it. GetData holds side * side
  // * 3 RGB bytes, so a side of 100 takes 30000 bytes, and qr.pixels must not be longer than that.
  wxImage image(qr.side, qr.side, false);
  std::copy(qr.pixels.begin(), qr.pixels.end(), image.GetData());
  return image;
}

}  // namespace

CUserPhotoFrame::CUserPhotoFrame(wxWindow* parent, UserPhotoContext context, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE), m_context(std::move(context)) {
  // Calling an empty std::function throws, so the default is set here and ChooseUserPhoto can call
  // it unchecked.
  if (!m_context.chooseFile) m_context.chooseFile = &ChooseFileInDataFolder;
  AddPictureHandlers();
  FillBlankUserRecord(m_user);
  // Tells wxWidgets that OnPaint covers the whole area, so the background is not erased separately
  // before each paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CUserPhotoFrame::OnPaint, this);
  Bind(wxEVT_LEFT_DCLICK, &CUserPhotoFrame::OnDoubleClick, this);
}

void CUserPhotoFrame::ShowUser(int address, const UserRecord& user) {
  m_nAddress = address;
  m_user = user;
  LoadPicture();
  Refresh();
}

void CUserPhotoFrame::LoadPicture() {
  // Cleared first, so that no way out of this method leaves the previous user's picture under the
  // new address.
  m_picture = wxBitmap();
  m_bStoredPicture = false;
  CBlobBuffer stored;
  if (ReadUserPhoto(*m_context.store, *m_context.conn, m_nAddress, stored) && stored.GetSize() > 0) {
    const uint32_t size = stored.GetSize();
    // The stream reads the buffer in place without copying it, so the buffer stays locked until
    // LoadFile is done.
    wxMemoryInputStream stream(stored.Lock(), size);
    wxImage image;
    {
      // A stored file that is no picture shows nothing; it is not this frame's to report.
      wxLogNull quiet;
      image.LoadFile(stream, wxBITMAP_TYPE_ANY);
    }
    stored.Unlock();
    // A stored picture that cannot be read leaves the frame empty: the QR code is only
    // for a user without a picture.
    if (image.IsOk()) {
      m_picture = wxBitmap(image);
      m_bStoredPicture = true;
    }
    return;
  }
  const bool aba = m_context.abaNumber && m_context.abaNumber();
  const wxImage qr = QrCodeImage(UserQrText(m_user, aba));
  if (qr.IsOk()) m_picture = wxBitmap(qr);
}

void CUserPhotoFrame::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  if (!m_picture.IsOk()) return;
  const wxSize client = GetClientSize();
  if (client.x <= 0 || client.y <= 0) return;
  // Each axis has its own scale, so the proportions are not kept: a 300 by 300 bitmap in a client
  // area of 120 by 150 is drawn at 0.4 by 0.5.
  dc.SetUserScale(double(client.x) / m_picture.GetWidth(), double(client.y) / m_picture.GetHeight());
  dc.DrawBitmap(m_picture, 0, 0);
}

void CUserPhotoFrame::OnDoubleClick(wxMouseEvent& event) {
  ChooseUserPhoto();
  event.Skip();
}

bool CUserPhotoFrame::ChooseUserPhoto() {
  FileChoice choice;
  choice.defaultName = "*.bmp;*.jpg";
  choice.defaultExtension = "jpg";
  choice.wildcard = "Bitmap Pictures (*.bmp)|*.bmp|JPEG Pictires (*.jpg)|*.jpg";
  const wxString path = m_context.chooseFile(this, choice);
  if (path.empty()) return false;
  wxString errorText;
  if (!StoreUserPhotoFile(*m_context.store, *m_context.conn, m_nAddress, path, errorText)) {
    if (!errorText.empty()) AfxMessageBox(errorText, MB_ICONERROR);
    return false;
  }
  // Reads the picture back from the store instead of using the chosen file, so the frame shows
  // what is really kept.
  LoadPicture();
  Refresh();
  return true;
}

}  // namespace vigil
