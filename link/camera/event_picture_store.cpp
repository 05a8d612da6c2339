/*
 * Writes one snapshot to the database in a single call: the JPEG file is loaded into memory, the
 * connection is opened if needed, and one row with the picture bound to it is inserted. The
 * connection stays open for later calls until the destructor closes it.
 */
#include "link/camera/event_picture_store.h"

#include "datastore/odbc/blob_buffer.h"
#include "datastore/odbc/odbc_connection.h"

namespace vigil {

namespace {

constexpr int kPictureTypeJpeg = 1;

}  // namespace

EventPictureStore::EventPictureStore(const ZOdbcConnection& app)
    : m_conn(std::make_unique<ZOdbcConnection>()),
      m_user(app.GetUserName()),
      m_password(app.GetPassword()) {
  // `app` is read only during construction; no reference to it is kept.
  m_conn->CopySettingsFrom(app);
}

EventPictureStore::~EventPictureStore() {
  if (m_conn->IsConnected()) m_conn->Close();
}

bool EventPictureStore::Store(const std::string& jpegPath, uint64_t recordIndex, wxString& error) {
  CBlobBuffer picture;
  if (!picture.LoadFromFile(wxString::FromUTF8(jpegPath))) {
    error = wxString::Format("The snapshot %s cannot be read.", wxString::FromUTF8(jpegPath));
    return false;
  }
  // Tested on each call, so a closed connection is opened again. The file is read first, so an
  // unreadable one costs no login.
  if (!m_conn->IsConnected() && m_conn->Connect(m_user, m_password) != 1) {
    error = "The snapshot cannot be stored: no connection to the database. " + m_conn->m_strLastError;
    return false;
  }
  // One statement with the picture bound: a row is never left without its picture.
  const wxString sql = wxString::Format(
      "INSERT INTO Tbl_event_picture ( REC_INDEX, Type, Picture ) VALUES ( %llu, %d, ? );",
      static_cast<unsigned long long>(recordIndex), kPictureTypeJpeg);
  if (m_conn->WriteBlob(sql, picture) != 1) {
    error = wxString::Format("The snapshot of event %llu was not stored: ",
                             static_cast<unsigned long long>(recordIndex)) +
            m_conn->m_strLastError;
    return false;
  }
  return true;
}

}  // namespace vigil
