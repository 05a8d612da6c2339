#pragma once
// Stores a snapshot as the event's row of "Tbl_event_picture" (type 1, the JPEG bytes),
// on a database connection of its own: the camera thread never uses the program's
// connection, and nothing here shows a message (errors come back as text).
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>

namespace vigil {

class ZOdbcConnection;

class EventPictureStore {
 public:
  // Copies the settings and login of `app`; logs in on first use, on the thread that
  // stores.
  explicit EventPictureStore(const ZOdbcConnection& app);
  ~EventPictureStore();
  EventPictureStore(const EventPictureStore&) = delete;
  EventPictureStore& operator=(const EventPictureStore&) = delete;

  // The JPEG file's bytes as the picture of event `recordIndex`. False, with `error`
  // set, when the file cannot be read or the database refused the row.
  bool Store(const std::string& jpegPath, uint64_t recordIndex, wxString& error);

 private:
  std::unique_ptr<ZOdbcConnection> m_conn;
  wxString m_user;
  wxString m_password;
};

}  // namespace vigil
