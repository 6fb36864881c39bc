#pragma once
// Saved screens read back, for the tests that compare them with what was drawn.
#include <string>

#include "screen/framebuffer.h"

namespace ferokin {

// Reads a 640 x 480 PNG whose colours are all palette colours back into colour
// indices. Returns false and says why otherwise.
bool readPng(const std::string& path, Framebuffer& screen, std::string& error);

} // namespace ferokin
