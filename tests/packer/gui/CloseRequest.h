#pragma once

class wxWindow;

// Asks a shown top-level window to close the way a window manager does when
// its title bar's close button is clicked: a WM_DELETE_WINDOW message sent
// to the window through the X server.
void SendCloseRequest(wxWindow& window);
