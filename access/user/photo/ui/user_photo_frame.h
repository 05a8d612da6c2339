#pragma once
// The photo frame of the user editor (static 1884): the current user's picture from the
// record store, or the QR code of his card when he has none, stretched over the frame.
// A double click lets the operator choose a JPEG or BMP file as the user's picture.
#include "access/common/access_tool_window.h"
#include "datastore/client_record_store.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <functional>

namespace vigil {

struct UserPhotoContext {
  CClientRecordStore* store = nullptr;
  ZOdbcConnection* conn = nullptr;
  // "Settings"/"ABA_NUM" as it is when the QR code is drawn.
  std::function<bool()> abaNumber;
  // The picture-file choice; empty: an open dialog in the data folder.
  ChooseFileFn chooseFile;
};

class CUserPhotoFrame : public wxWindow {
 public:
  static constexpr int IDC_PHOTO = 1884;

  CUserPhotoFrame(wxWindow* parent, UserPhotoContext context, wxWindowID id = IDC_PHOTO,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(120, 150));

  // Shows the user at `address`: his picture, else the QR code of `user`'s card.
  void ShowUser(int address, const UserRecord& user);
  // Lets the operator choose the current user's picture and stores it (what a double
  // click does). False when nothing was stored (cancelled, or refused and shown).
  bool ChooseUserPhoto();

  int Address() const { return m_nAddress; }
  // Whether the frame shows a picture of the store (else the QR code or nothing).
  bool ShowsStoredPicture() const { return m_bStoredPicture; }
  // What the frame draws, unstretched; not ok when it draws nothing.
  const wxBitmap& Picture() const { return m_picture; }

 private:
  void LoadPicture();
  void OnPaint(wxPaintEvent& event);
  void OnDoubleClick(wxMouseEvent& event);

  UserPhotoContext m_context;
  int m_nAddress = 0;
  UserRecord m_user{};
  wxBitmap m_picture;
  bool m_bStoredPicture = false;
};

}  // namespace vigil
