// The browser build's PNG encoder: the browser build has no compression library, so
// the image rows go into stored (uncompressed) deflate blocks. The files are larger
// than libpng's, and every PNG reader takes them.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "png/png_writer.h"

namespace ferokin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each entry is the CRC remainder of one byte value, worked out bit by bit from the lowest, so
// that crc32 needs one lookup per byte.
std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xffu] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Reducing both sums at every byte keeps them below 65521, so each fits its 16-bit half. A single
// byte 5 gives a = 6 and b = 6, hence 0x00060006; no data gives 1.
std::uint32_t adler32(const Bytes& data) {
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void putBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts `data` alone, while the CRC covers the type and the data. `start` is therefore
// taken after the length is written. The type's terminating zero is not copied.
void putChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32(out.data() + start, out.size() - start));
}

// `raw` as a zlib stream of stored blocks, each at most 65535 bytes.
Bytes storedZlib(const Bytes& raw) {
    // The zlib header: read as one big-endian number, the two bytes must be a multiple of 31, and
    // 0x7801 is 31 * 991.
    Bytes out{0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets the final block a deflate stream must
    // have. 70000 bytes make blocks of 65535 and 4465, only the second marked last.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        // Length and then its complement, low byte first: 4465 is 0x1171 and goes out as 71 11 8e
        // ee.
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    // The checksum is over the raw bytes, not the blocks, and is big-endian, unlike the block
    // lengths.
    putBigEndian(out, adler32(raw));
    return out;
}

Bytes encodeStoredPng(const PngPicture& picture) {
    const bool mapped = !picture.palette.empty();
    const auto width = static_cast<std::size_t>(picture.width);
    const std::size_t rowBytes = width * (mapped ? 1u : 3u);
    Bytes raw;
    // Each row takes one more byte for its filter type.
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        // The stride may exceed `rowBytes`; the bytes between rows are not copied.
        const std::uint8_t* row = picture.firstRow + static_cast<std::size_t>(y) * picture.stride;
        raw.push_back(0); // no filter
        raw.insert(raw.end(), row, row + rowBytes);
    }
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBigEndian(header, static_cast<std::uint32_t>(picture.width));
    putBigEndian(header, static_cast<std::uint32_t>(picture.height));
    header.push_back(8);              // bits per sample
    header.push_back(mapped ? 3 : 2); // colour type: palette, or RGB
    header.push_back(0);              // deflate
    header.push_back(0);              // adaptive filtering
    header.push_back(0);              // not interlaced
    putChunk(out, "IHDR", header);
    // The palette has to come before the image data.
    if (mapped) putChunk(out, "PLTE", Bytes(picture.palette.begin(), picture.palette.end()));
    putChunk(out, "IDAT", storedZlib(raw));
    putChunk(out, "IEND", {});
    return out;
}

} // namespace

bool writePngFile(const std::string& path, const PngPicture& picture, std::string& error) {
    const Bytes bytes = encodeStoredPng(picture);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes what is still buffered, so a full disk may show only here. It runs after a
    // short write too, which releases the file either way.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = path + ": the file could not be written";
        return false;
    }
    return true;
}

} // namespace ferokin
