#include "platform/graphics/bitmap.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/graphics/bmp.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/regular_file.h"
#include "platform/rtl/sys_error.h"
#include "platform/rtl/translations.h"

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(*this)) {}

TBitmap::TBitmap(int32_t width, int32_t height, TColor fill)
    : canvas_(std::make_unique<TCanvas>(*this)) {
  SetSize(width, height, fill);
}

void TBitmap::SetSize(int32_t width, int32_t height, TColor fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == 0 || height == 0) width = height = 0;
  const int64_t count = int64_t{width} * height;
  if (count > kMaxBitmapPixels) throw EInvalidGraphic();
  ++changes_;
  pixmap_.pixels.assign(static_cast<size_t>(count), ColorToPixel(fill));
  pixmap_.width = width;
  pixmap_.height = height;
}

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  ++changes_;
  pixmap_ = source.pixmap_;
}

TColor TBitmap::Pixel(int32_t x, int32_t y) const { return PixelToColor(scanline(y)[x]); }

namespace {

[[noreturn]] void raise_open_error(const std::string& path, const std::string& reason) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  // Messages are windows-1250 like all program text; the file system names files in UTF-8, and
  // the system's reason comes in the character set of the user's settings.
  std::string shown = Utf8ToCp1250(ec ? path : full.lexically_normal().string());
  throw EFOpenError(TrFormat("Cannot open file \"%s\". %s", {shown, reason}));
}

[[noreturn]] void raise_open_error(const std::string& path, int err) {
  raise_open_error(path, SysErrorMessage(err));
}

struct TFileDescriptor {
  int fd;
  ~TFileDescriptor() { ::close(fd); }
};

}  // namespace

void TBitmap::LoadFromFile(const std::string& path) {
  // Nothing past the bound can be a picture the decoder accepts, so nothing past it is read.
  const TRegularFile file = OpenRegularFile(path, kMaxBmpFileSize);
  switch (file.refusal) {
    case TRegularFile::TRefusal::none:
      break;
    case TRegularFile::TRefusal::system:
      raise_open_error(path, file.error);
    case TRegularFile::TRefusal::folder:
      raise_open_error(path, EISDIR);
    case TRegularFile::TRefusal::not_regular:
      raise_open_error(path, Tr("Not a regular file"));
    case TRegularFile::TRefusal::too_large:
      raise_open_error(path, EFBIG);
  }
  const int fd = file.fd;
  TFileDescriptor guard{fd};

  // One read into a buffer kept for the next load: map files are reloaded on every zoom change,
  // and fresh memory for 24 MB costs more in page faults than decoding it. The size may change
  // under us, so read until the end rather than trusting st_size, but never past the bound.
  thread_local std::vector<uint8_t> buffer;
  const size_t capacity = static_cast<size_t>(file.size);
  if (buffer.size() < capacity + 1) buffer = std::vector<uint8_t>();  // drop before regrowing
  if (buffer.size() < capacity + 1) buffer.resize(capacity + 1);
  // An outsized file does not keep its buffer, whether it loads or not.
  struct TTrim {
    ~TTrim() {
      if (buffer.size() > (size_t{64} << 20)) buffer = std::vector<uint8_t>();
    }
  } trim;
  size_t size = 0;
  for (;;) {
    // The file grew past the bound since it was looked at.
    if (size > kMaxBmpFileSize) raise_open_error(path, EFBIG);
    if (size == buffer.size()) {
      buffer.resize(std::min<size_t>(buffer.size() * 2, kMaxBmpFileSize + 1));
    }
    const ssize_t n = ::read(fd, buffer.data() + size, buffer.size() - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EReadError();
    }
    if (n == 0) break;
    size += static_cast<size_t>(n);
  }
  // The decoder may refill our own pixel memory, but takes it only once nothing can fail, so a
  // refused file leaves the picture as it was.
  Adopt(DecodeBmp(buffer.data(), size, &pixmap_.pixels));
}
