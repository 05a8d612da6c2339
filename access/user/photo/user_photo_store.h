#pragma once
// The picture of a user as the photo frame shows it and the operator replaces it: kept
// by the record store under the user address (a blob in SQL mode, a file of the picture
// folder in file mode).
#include "datastore/odbc/blob_buffer.h"
#include "datastore/client_record_store.h"

#include <wx/string.h>

namespace vigil {

// The user's picture: "User%04d.jpg", or in file mode "User%04d.bmp" when the operator
// chose a bitmap. False when the user has none.
bool ReadUserPhoto(CClientRecordStore& store, ZOdbcConnection& conn, int address, CBlobBuffer& picture);

// Stores the picture file `path` (a JPEG or BMP file) as the user's picture under
// "User%04d." and the file's extension; in file mode the picture of the other
// extension is removed, so the frame shows the one just chosen. A file that is not a
// picture is refused: false with the reason in `errorText`, nothing changed. A store that
// fails has shown why itself: false with an empty reason.
bool StoreUserPhotoFile(CClientRecordStore& store, ZOdbcConnection& conn, int address, const wxString& path,
                        wxString& errorText);

}  // namespace vigil
