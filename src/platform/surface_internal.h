// What the drawing half of the surface and its showing half share.
#pragma once
#include <string>

#include "platform/surface.h"

// Keeps an error for surf_result, with the reason its text gives.
void surface_fail(int result, const std::string& reason);
// Chooses how pictures are shown as the surface opens: SURF_OK, or the error after
// surface_fail when no way is left.
int presenter_start();
// Closes what presenter_start opened (the window).
void presenter_stop();
// Forgets what the presenters found out and recorded (part of surf_reset).
void presenter_reset();
// What the window shows now, as palette indexes (empty when no window is open).
SurfacePicture window_picture();
