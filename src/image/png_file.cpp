/*
 * Reads and writes PNG files through libpng, giving back an empty string on success and otherwise
 * a one-line reason that begins with the path. The writers check the sizes first and then meet in
 * EncodePng, which sends the encoded bytes to an open file or into a vector. ReadPng turns what it
 * finds into palette indices or 8-bit RGB, while ReadRgbaPng uses libpng's simplified API and
 * yields RGBA. Except in that simplified API, a libpng error goes through OnError, which stores
 * the message and jumps back to the setjmp of the function at work, where it becomes the returned
 * reason.
 */
#include "image/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "image/c_file.h"

namespace image {
namespace {

// libpng reports errors by longjmp; the message is kept here first. Nothing with a
// destructor lives between setjmp and the libpng calls it guards.
struct ErrorSink {
  std::string message;
};

// libpng requires that an error handler does not return, so this ends in the jump. Only the first
// message is kept, as that one names the cause.
void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  if (sink && sink->message.empty()) sink->message = message;
  png_longjmp(png, 1);
}
// Given in place of a null handler, with which libpng would print its warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

// The path goes in as UTF-8 bytes on every system; path.string() would give the ANSI code page on
// Windows. u8string() has its own character type, hence the copy by iterators.
std::string Describe(const std::filesystem::path& path, const std::string& what) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end()) + ": " + what;
}

// Frees libpng's structures on every return, the one after a longjmp included. It copes with a
// half-made state: info is passed on only once it exists, and libpng ignores a null png.
struct Writer {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Writer() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Where the encoded bytes go: a file of the C library's, or memory.
struct Output {
  // One of the two is set; EncodePng looks at file first and uses bytes only when file is null.
  std::FILE* file = nullptr;
  std::vector<uint8_t>* bytes = nullptr;
};

// libpng hands over its output piece by piece, so each piece is appended; the vector comes from
// the pointer given to png_set_write_fn.
void ToMemory(png_structp png, png_bytep data, png_size_t size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + size);
}
// With a null flush function libpng would fall back on its own, which treats the I/O pointer as a
// FILE*; here that pointer is a vector.
void NothingToFlush(png_structp) {}

// Encodes rows of bytes_per_pixel bytes a pixel, after set_header has described them; what
// fails is said of path.
template <typename SetHeader>
std::string EncodePng(const std::filesystem::path& path, Output out, int width, int height, int bytes_per_pixel,
                      const uint8_t* pixels, SetHeader set_header) {
  ErrorSink sink;
  Writer writer;
  writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (!writer.png) return Describe(path, "out of memory");
  writer.info = png_create_info_struct(writer.png);
  if (!writer.info) return Describe(path, "out of memory");
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Row y starts y * width * bytes_per_pixel bytes in: with 320 pixels of 3 bytes, row 2 starts
    // at 1920. The const is cast away only because png_write_image takes non-const rows.
    rows[size_t(y)] = const_cast<png_bytep>(pixels + size_t(y) * size_t(width) * size_t(bytes_per_pixel));
  }
  // The first pass returns 0 and goes on; an error in any call below comes back here with a
  // non-zero value, after sink has received its message.
  if (setjmp(png_jmpbuf(writer.png))) return Describe(path, "cannot be written: " + sink.message);
  if (out.file) {
    png_init_io(writer.png, out.file);
  } else {
    png_set_write_fn(writer.png, out.bytes, ToMemory, NothingToFlush);
  }
  set_header(writer.png, writer.info);
  png_write_info(writer.png, writer.info);
  png_write_image(writer.png, rows.data());
  png_write_end(writer.png, nullptr);
  return {};
}

template <typename SetHeader>
std::string WritePng(const std::filesystem::path& path, int width, int height, int bytes_per_pixel,
                     const uint8_t* pixels, SetHeader set_header) {
  if (width <= 0 || height <= 0) return Describe(path, "an image needs a width and a height");
  File file(OpenFile(path, "wb"));
  if (!file) return Describe(path, "cannot be created");
  if (std::string failure = EncodePng(path, Output{file.get()}, width, height, bytes_per_pixel, pixels, set_header);
      !failure.empty()) {
    return failure;
  }
  // stdio may still hold the last bytes, so a full disk can show itself only now; FileCloser drops
  // the result of fclose.
  if (std::fflush(file.get()) != 0) return Describe(path, "cannot be written");
  return {};
}

struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Red, green, blue (and alpha) bytes a pixel, rows from the top: what is wrong with them, if
// anything, and their header.
std::string TrueColourFault(const std::filesystem::path& path, int width, int height, int channels,
                            const std::vector<uint8_t>& pixels) {
  // Checked before the casts to size_t below, where a negative number would turn into a huge one.
  // EncodeRgbPng relies on this check, as it does not pass through WritePng.
  if (width <= 0 || height <= 0) return Describe(path, "an image needs a width and a height");
  if (pixels.size() != size_t(width) * size_t(height) * size_t(channels)) {
    return Describe(path, "the pixels do not match the image's size");
  }
  return {};
}

// The lambda holds copies of the values, since it is called after this function has returned.
auto TrueColourHeader(int width, int height, int colour_type) {
  return [=](png_structp png, png_infop info) {
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  };
}

std::string WriteTrueColourPng(const std::filesystem::path& path, int width, int height, int channels,
                               int colour_type, const std::vector<uint8_t>& pixels) {
  if (std::string fault = TrueColourFault(path, width, height, channels, pixels); !fault.empty()) return fault;
  return WritePng(path, width, height, channels, pixels.data(), TrueColourHeader(width, height, colour_type));
}

}  // namespace

std::string WriteRgbPng(const std::filesystem::path& path, const RgbImage& image) {
  return WriteTrueColourPng(path, image.width, image.height, 3, PNG_COLOR_TYPE_RGB, image.rgb);
}

// path only names the image in messages; no file is opened. bytes is emptied first and is a whole
// PNG only when the returned string is empty.
std::string EncodeRgbPng(const std::filesystem::path& path, const RgbImage& image, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (std::string fault = TrueColourFault(path, image.width, image.height, 3, image.rgb); !fault.empty()) return fault;
  return EncodePng(path, Output{nullptr, &bytes}, image.width, image.height, 3, image.rgb.data(),
                   TrueColourHeader(image.width, image.height, PNG_COLOR_TYPE_RGB));
}

std::string WriteRgbaPng(const std::filesystem::path& path, const RgbaImage& image) {
  return WriteTrueColourPng(path, image.width, image.height, 4, PNG_COLOR_TYPE_RGBA, image.rgba);
}

std::string WriteIndexedPng(const std::filesystem::path& path, const IndexedImage& image) {
  if (image.pixels.size() != size_t(image.width) * size_t(image.height)) {
    return Describe(path, "the pixels do not match the image's size");
  }
  if (image.palette.empty() || image.palette.size() > 256) {
    return Describe(path, "a palette needs 1 to 256 entries");
  }
  // With 16 palette entries, index 15 passes and 16 is refused.
  for (uint8_t index : image.pixels) {
    if (index >= image.palette.size()) return Describe(path, "a pixel names a colour beyond the palette");
  }
  std::vector<png_color> colours;
  for (const auto& entry : image.palette) colours.push_back({entry[0], entry[1], entry[2]});
  // Capturing by reference is enough, as WritePng finishes encoding before it returns and colours
  // lives until then.
  return WritePng(path, image.width, image.height, 1, image.pixels.data(), [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
  });
}

std::string ReadPng(const std::filesystem::path& path, PngContents& contents) {
  // Emptied first, so a failed read leaves no earlier picture in contents.
  contents = PngContents{};
  File file(OpenFile(path, "rb"));
  if (!file) return Describe(path, "cannot be opened");
  png_byte signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    return Describe(path, "is not a PNG file");
  }
  ErrorSink sink;
  Reader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (!reader.png) return Describe(path, "out of memory");
  reader.info = png_create_info_struct(reader.png);
  if (!reader.info) return Describe(path, "out of memory");

  // Declared before setjmp so that a longjmp leaves nothing half-built behind it.
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  std::vector<std::array<uint8_t, 3>> palette;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool indexed = false;
  if (setjmp(png_jmpbuf(reader.png))) return Describe(path, "cannot be read: " + sink.message);

  png_init_io(reader.png, file.get());
  // The eight signature bytes are already taken from the file, so libpng must be told not to
  // expect them again.
  png_set_sig_bytes(reader.png, sizeof signature);
  // Pictures of this game are small; a bigger one is refused before it is decoded.
  png_set_user_limits(reader.png, 16384, 16384);
  png_read_info(reader.png, reader.info);
  width = png_get_image_width(reader.png, reader.info);
  height = png_get_image_height(reader.png, reader.info);
  const int colour_type = png_get_color_type(reader.png, reader.info);
  const int bit_depth = png_get_bit_depth(reader.png, reader.info);
  indexed = colour_type == PNG_COLOR_TYPE_PALETTE;

  if (indexed) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(reader.png, reader.info, &colours, &count);
    // The colours belong to libpng and go when reader does, so they are copied.
    for (int i = 0; i < count; ++i) palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    if (bit_depth < 8) png_set_packing(reader.png);  // one index a byte
  } else {
    if (bit_depth == 16) png_set_strip_16(reader.png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
      if (bit_depth < 8) png_set_expand_gray_1_2_4_to_8(reader.png);
      png_set_gray_to_rgb(reader.png);
    }
    // Alpha is dropped, not blended: a transparent pixel keeps its stored colour.
    png_set_strip_alpha(reader.png);
  }
  png_set_interlace_handling(reader.png);
  // Makes the info describe rows as the conversions asked for above will deliver them, so it has
  // to follow them and precede png_get_rowbytes. A 16-bit RGBA row of 10 pixels goes from 80 bytes
  // to 30.
  png_read_update_info(reader.png, reader.info);

  const size_t row_bytes = png_get_rowbytes(reader.png, reader.info);
  const size_t bytes_per_pixel = indexed ? 1 : 3;
  if (row_bytes != size_t(width) * bytes_per_pixel) return Describe(path, "has an unexpected pixel layout");
  pixels.resize(row_bytes * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + size_t(y) * row_bytes;
  png_read_image(reader.png, rows.data());
  // Reads on to the end of the file's chunks, so an error libpng raises there still fails the read
  // before contents is filled.
  png_read_end(reader.png, nullptr);

  contents.indexed = indexed;
  if (indexed) {
    contents.indexedImage = {int(width), int(height), std::move(pixels), std::move(palette)};
  } else {
    contents.rgbImage = {int(width), int(height), std::move(pixels)};
  }
  return {};
}

std::string ReadRgbaPng(const std::filesystem::path& path, RgbaImage& image) {
  image = RgbaImage{};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  const File file(OpenFile(path, "rb"));
  if (!file || !png_image_begin_read_from_stdio(&png, file.get())) {
    if (!file) return Describe(path, "cannot be opened");
    return Describe(path, std::string("cannot be read: ") + png.message);
  }
  // Icons are small; a bigger picture is refused before it is decoded.
  if (png.width > 16384 || png.height > 16384) {
    // Needed here because the read is given up halfway; png_image_finish_read, and a begin that
    // fails, free the image themselves.
    png_image_free(&png);
    return Describe(path, "is too large");
  }
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
    return Describe(path, std::string("cannot be read: ") + png.message);
  }
  image = {int(png.width), int(png.height), std::move(rgba)};
  return {};
}

}  // namespace image
