// The desktop build's PNG encoder: libpng's simplified API.
#include <png.h>

#include <cstring>

#include "png/png_writer.h"

namespace ferokin {

bool writePngFile(const std::string& path, const PngPicture& picture, std::string& error) {
    png_image image;
    // libpng requires the opaque pointer to be null before a write, and the zeroing provides that.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    const bool indexed = !picture.palette.empty();
    image.format = indexed ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
    // A 48-byte palette gives 16 entries; an RGB picture gives 0.
    image.colormap_entries = static_cast<png_uint_32>(picture.palette.size() / 3);
    // A positive stride means the rows run from the top down. With 8-bit samples libpng counts it
    // in bytes.
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.firstRow,
                                 static_cast<png_int_32>(picture.stride),
                                 indexed ? picture.palette.data() : nullptr)) {
        error = path + ": " + image.message;
        return false;
    }
    return true;
}

} // namespace ferokin
