#include "platform/graphics/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/rtl/exceptions.h"

namespace {

struct TJpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void on_error(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1);
}

// A corrupt-data warning (level -1) spoils the picture as much as an error does.
void on_message(j_common_ptr cinfo, int level) {
  if (level < 0) std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1);
}

void on_output(j_common_ptr) {}

// The part that libjpeg may jump out of: only trivially destructible objects live here, so the
// longjmp skips no destructor. With `pixels` null it only reads the size. Returns false when
// libjpeg refused the data.
bool run_jpeg(const uint8_t* data, size_t size, uint32_t* pixels, uint32_t* width,
              uint32_t* height) {
  jpeg_decompress_struct cinfo;
  TJpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = on_error;
  err.mgr.emit_message = on_message;
  err.mgr.output_message = on_output;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  *width = cinfo.image_width;
  *height = cinfo.image_height;
  if (pixels == nullptr) {
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  // BGRA bytes are the 0xFFRRGGBB words of the bitmap on a little-endian host.
  cinfo.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != *width || cinfo.output_height != *height ||
      cinfo.output_components != 4) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels + size_t{cinfo.output_scanline} * *width);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

TPixmap DecodeJpeg(const uint8_t* data, size_t size) {
  if (size == 0 || size > 0xFFFFFFFFu) throw EInvalidGraphic();
  uint32_t width = 0, height = 0;
  if (!run_jpeg(data, size, nullptr, &width, &height)) throw EInvalidGraphic();
  TPixmap picture = TPixmap::Create(width, height);
  uint32_t w2 = 0, h2 = 0;
  if (!run_jpeg(data, size, picture.pixels.data(), &w2, &h2) || w2 != width || h2 != height) {
    throw EInvalidGraphic();
  }
  return picture;
}
