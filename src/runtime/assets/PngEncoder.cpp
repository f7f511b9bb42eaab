/*
 * Encodes RGBA rows into a growing byte vector through libpng's write callbacks. EncodePngRgba
 * hands libpng a Sink from its own stack as both error and I/O pointer, so WriteBytes appends to
 * the output and OnError stores the message before jumping back. The caller gets either a complete
 * PNG or false with an empty vector.
 */
#include "runtime/assets/PngEncoder.h"

#include <csetjmp>
#include <new>

#include <png.h>

namespace engine {
namespace {

struct Sink {
    std::vector<std::uint8_t>* out;
    std::string* error;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    // An exception must not unwind through libpng's C frames, so a failed allocation is turned
    // into a libpng error, which ends in OnError.
    try {
        sink->out->insert(sink->out->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void Flush(png_structp) {}

// libpng reports errors by jumping back to the setjmp below; the message is kept first.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    sink->error->assign(message ? message : "unknown error");
    // libpng requires that its error handler does not return.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

}  // namespace

bool EncodePngRgba(const std::uint8_t* firstRow, int width, int height, std::ptrdiff_t stride,
                   std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (!firstRow || width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    Sink sink{&out, &error};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
    if (!png) {
        error = "cannot start the PNG encoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Nothing with a destructor lives between here and the jumps back.
    if (!info || setjmp(png_jmpbuf(png))) {
        // Reached by a null info or by the jump; a message stored by OnError is kept.
        if (error.empty()) error = "cannot start the PNG encoder";
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &sink, WriteBytes, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    // With height 3 and stride -8 the rows are read at offsets 0, -8 and -16; each must hold width
    // * 4 readable bytes.
    for (int row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(firstRow + static_cast<std::ptrdiff_t>(row) * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace engine
