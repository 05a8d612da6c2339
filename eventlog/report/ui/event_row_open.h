#pragma once
// The double click on a row of an event list (one day or several days), for an
// operator whose level reaches the row double click's byte of the operation access
// table: the user of a user event is selected in the user and card editor, and the
// event's stored camera picture is shown in the picture window when that is open.
namespace vigil {

class CMsgView;

void OpenEventRow(CMsgView& view, long row);

}  // namespace vigil
