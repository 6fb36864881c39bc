// The browser build's PNG file of the report's raster (report/raster_png.h).
#include "report/raster_png.h"
#include "web/stored_png.h"

namespace ferokin::report {

bool writeRgbPixelsPng(const std::string& path, int width, int height, const std::uint8_t* pixels,
                       std::string& error) {
    const web::PngPicture picture{width, height, pixels, static_cast<std::size_t>(width) * 3, {}};
    return web::writeFileBytes(path, web::encodeStoredPng(picture), error);
}

} // namespace ferokin::report
