// The client program's entry point: the application object does the rest.
#include "shell/client_app.h"

wxIMPLEMENT_APP(vigil::CClientApp);
