#pragma once
// Screens as PNG files, with the program's palette.
#include <string>

#include "screen/framebuffer.h"

namespace ferokin {

// Writes the screen as a palette PNG (the 16 colours, 6-bit components scaled so
// that 63 is 255). Returns false and says why in `error` when the file cannot be
// written.
bool writePng(const std::string& path, const Framebuffer& screen, std::string& error);

// The same for the width x height part of the screen whose top left is (x, y).
bool writePngRegion(const std::string& path, const Framebuffer& screen, int x, int y, int width,
                    int height, std::string& error);

// The first name "<stem>-NNN.png" (NNN from 001) in `directory` that names no
// existing file, so that a saved screen never overwrites another.
std::string nextFreePngName(const std::string& directory, const std::string& stem);

// The screen saved on the user's request (F12, the page's Save button) as the next
// free "ferokin-NNN.png" in the working directory, so that the user sees it happen:
// "saved ferokin-001.png" on standard output, or why not on standard error. The
// file's name, or empty.
std::string saveScreen(const Framebuffer& screen);

} // namespace ferokin
