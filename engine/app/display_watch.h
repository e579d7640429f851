#pragma once
// The window's link to the X display. When that link goes (the window manager or xkill killing
// the client, the server going away), Xlib prints an error and exits with code 1 from inside
// whichever call noticed, skipping every save and shutdown step. The watch turns that into a
// close request that the frame loop answers like a click on the window's close button.
namespace engine {

// Call once the window is open. Does nothing off X11, or with an Xlib too old to let a program
// survive a lost connection (before 1.7).
void watchDisplayConnection();
// The connection was lost: no more events will come, and the window is gone.
bool displayConnectionLost();

}  // namespace engine
