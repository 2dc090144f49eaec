// Pictures inside the terminal: the sixel form of a picture, and the terminal's answer to the
// primary device attributes request (ESC [ c), whose attribute 4 says it can show sixels.
#pragma once
#include <string>

#include "platform/surface.h"

// The picture as one sixel sequence (ESC P ... ESC \) in the 16 palette colours, 1:1 pixels.
std::string sixel_encode(const SurfacePicture& picture);
// True when a device attributes answer (ESC [ ? class ; attr ; ... c) lists attribute 4.
bool da1_has_sixel(const std::string& answer);
// True when a picture of width x height pixels and one line of text below it fit a terminal
// window of x_pixels x y_pixels holding `rows` rows; a size the terminal does not tell (0)
// counts as fitting.
bool sixel_fits(int x_pixels, int y_pixels, int rows, int width, int height);
// Asks the terminal for its device attributes on out_fd and reads the answer from in_fd for
// at most timeout_ms milliseconds: true with the answer, false when none came in time.
bool da1_ask(int in_fd, int out_fd, int timeout_ms, std::string& answer);
