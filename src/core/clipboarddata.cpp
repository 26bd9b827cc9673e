#include "core/clipboarddata.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

bool isHeaderNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Leading blanks skipped, digits up to the first other character; values past
// any data size saturate (they are clamped to the data anyway).
size_t readOffset(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + uint64_t(text[i] - '0');
    if (value > (uint64_t(1) << 62)) value = uint64_t(1) << 62;
  }
  return size_t(value);
}

void copyRange(const std::string& data, size_t start, size_t end, std::string* out) {
  if (!out) return;
  start = std::min(start, data.size());
  end = std::min(end, data.size());
  if (start < end) out->assign(data, start, end - start);
}

uint32_t readU32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t readU16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
void writeU32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}
void writeU16(unsigned char* p, uint16_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }

int64_t bmpRowSize(int64_t width) { return (width * 3 + 3) / 4 * 4; }

// Allocates the file image for `width` by |height| 24-bit pixels and writes
// the file header; the caller writes the info header and the rows.
unsigned char* startBmpFile(int64_t width, int64_t absHeight, ByteBuffer& out) {
  int64_t pixelBytes = bmpRowSize(width) * absHeight;
  int64_t fileSize = int64_t(kFileHeaderSize + kInfoHeaderSize) + pixelBytes;
  out.resize(int32_t(fileSize));
  unsigned char* p = out.data;
  p[0] = 'B', p[1] = 'M';
  writeU32(p + 2, uint32_t(fileSize));
  writeU32(p + 6, 0);
  writeU32(p + 10, kFileHeaderSize + kInfoHeaderSize);
  return p;
}

// One colour channel of a 32-bit pixel under a mask, scaled to 8 bits; a
// mask whose bits are not one contiguous run is refused by the caller.
struct Channel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (m) shift = std::countr_zero(m), bits = std::popcount(m);
  }
  bool contiguous() const { return mask && (uint64_t(mask) >> shift) == (uint64_t(1) << bits) - 1; }
  uint8_t read(uint32_t pixel) const {
    uint32_t v = (pixel & mask) >> shift;
    if (bits == 8) return uint8_t(v);
    if (bits > 8) return uint8_t(v >> (bits - 8));
    return uint8_t(v * 255 / ((uint32_t(1) << bits) - 1));
  }
};

}  // namespace

bool parseHtmlClipboardHeader(const std::string& data, std::string* sourceUrl, std::string* html,
                              std::string* fragment) {
  size_t startHtml = 0, endHtml = 0, startFragment = 0, endFragment = 0;
  size_t pos = 0;
  bool anyLine = false;
  while (pos < data.size() && (pos < startHtml || startHtml == 0)) {
    size_t colon = pos;
    while (colon < data.size() && isHeaderNameChar(data[colon])) ++colon;
    if (colon == pos || colon >= data.size() || data[colon] != ':') break;
    size_t lineEnd = data.find("\r\n", colon + 1);
    if (lineEnd == std::string::npos) break;
    const std::string name = data.substr(pos, colon - pos);
    const std::string value = data.substr(colon + 1, lineEnd - colon - 1);
    if (name == "StartHTML")
      startHtml = readOffset(value);
    else if (name == "EndHTML")
      endHtml = readOffset(value);
    else if (name == "StartFragment")
      startFragment = readOffset(value);
    else if (name == "EndFragment")
      endFragment = readOffset(value);
    else if (name == "SourceURL" && sourceUrl)
      *sourceUrl = value;
    anyLine = true;
    pos = lineEnd + 2;
  }
  copyRange(data, startHtml, endHtml, html);
  copyRange(data, startFragment, endFragment, fragment);
  return anyLine;
}

void clipboardHtmlParts(const std::string& data, std::string* sourceUrl, std::string* fragment) {
  if (parseHtmlClipboardHeader(data, sourceUrl, nullptr, fragment)) return;
  if (fragment) *fragment = data;
}

bool pngImageSize(const unsigned char* data, size_t size, uint32_t& width, uint32_t& height) {
  static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 24 || std::memcmp(data, signature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
    return false;
  auto bigEndian = [](const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  };
  width = bigEndian(data + 16);
  height = bigEndian(data + 20);
  return true;
}

bool clipboardImageSizeAllowed(int64_t width, int64_t height) {
  if (width < 1 || height < 1 || width > kMaxClipboardImageSide || height > kMaxClipboardImageSide)
    return false;
  return int64_t(kFileHeaderSize + kInfoHeaderSize) + bmpRowSize(width) * height <= kMaxClipboardImageBytes;
}

bool bmpFileFromPixels(int width, int height, const unsigned char* rgb, const unsigned char* alpha,
                       ByteBuffer& out) {
  if (!rgb || !clipboardImageSizeAllowed(width, height)) return false;
  unsigned char* p = startBmpFile(width, height, out);
  unsigned char* info = p + kFileHeaderSize;
  std::memset(info, 0, kInfoHeaderSize);
  const int64_t rowSize = bmpRowSize(width);
  writeU32(info, kInfoHeaderSize);
  writeU32(info + 4, uint32_t(width));
  writeU32(info + 8, uint32_t(height));  // positive: rows bottom-up
  writeU16(info + 12, 1);
  writeU16(info + 14, 24);
  writeU32(info + 20, uint32_t(rowSize * height));
  unsigned char* pixels = info + kInfoHeaderSize;
  for (int64_t y = 0; y < height; ++y) {
    unsigned char* row = pixels + (height - 1 - y) * rowSize;
    const unsigned char* src = rgb + y * width * 3;
    const unsigned char* a = alpha ? alpha + y * width : nullptr;
    for (int64_t x = 0; x < width; ++x, src += 3) {
      unsigned char* d = row + x * 3;
      if (a && a[x] == 0)
        d[0] = d[1] = d[2] = 255;
      else
        d[0] = src[2], d[1] = src[1], d[2] = src[0];
    }
    std::memset(row + width * 3, 255, size_t(rowSize - width * 3));
  }
  return true;
}

bool bmpFileFromDib(const unsigned char* dib, size_t size, ByteBuffer& out) {
  if (!dib || size < kInfoHeaderSize) return false;
  const uint32_t headerSize = readU32(dib);
  if (headerSize < kInfoHeaderSize || headerSize > size) return false;
  const int64_t width = int32_t(readU32(dib + 4));
  const int64_t height = int32_t(readU32(dib + 8));
  const uint16_t bitCount = readU16(dib + 14);
  const uint32_t compression = readU32(dib + 16);
  const uint32_t coloursUsed = readU32(dib + 32);
  const int64_t absHeight = height < 0 ? -height : height;
  if (!clipboardImageSizeAllowed(width, absHeight)) return false;
  if (!(bitCount == 24 && compression == kBiRgb) &&
      !(bitCount == 32 && (compression == kBiRgb || compression == kBiBitfields)))
    return false;

  // The pixels follow the header, the three masks of a 40-byte header with
  // bit fields, and any colour table.
  uint64_t pixelStart = headerSize;
  Channel red(0x00FF0000), green(0x0000FF00), blue(0x000000FF), alpha(0xFF000000);
  if (compression == kBiBitfields) {
    const unsigned char* masks = dib + kInfoHeaderSize;
    if (headerSize == kInfoHeaderSize) {
      if (size < kInfoHeaderSize + 12) return false;
      pixelStart += 12;
    } else if (headerSize < kInfoHeaderSize + 12) {
      return false;
    }
    red = Channel(readU32(masks)), green = Channel(readU32(masks + 4)), blue = Channel(readU32(masks + 8));
    if (!red.contiguous() || !green.contiguous() || !blue.contiguous()) return false;
    if (headerSize >= kInfoHeaderSize + 16) {
      alpha = Channel(readU32(masks + 12));  // 0: the pixels have no alpha
      if (alpha.mask && !alpha.contiguous()) return false;
    }
  }
  pixelStart += uint64_t(coloursUsed) * 4;
  const uint64_t sourceRow = (uint64_t(width) * bitCount + 31) / 32 * 4;
  if (pixelStart > size || sourceRow * uint64_t(absHeight) > size - pixelStart) return false;

  unsigned char* p = startBmpFile(width, absHeight, out);
  unsigned char* info = p + kFileHeaderSize;
  const int64_t rowSize = bmpRowSize(width);
  std::memcpy(info, dib, kInfoHeaderSize);
  writeU32(info, kInfoHeaderSize);
  writeU16(info + 14, 24);
  writeU32(info + 16, kBiRgb);
  writeU32(info + 20, uint32_t(rowSize * absHeight));
  writeU32(info + 32, 0);  // no colour table follows
  writeU32(info + 36, 0);
  unsigned char* pixels = info + kInfoHeaderSize;
  const unsigned char* source = dib + pixelStart;
  for (int64_t y = 0; y < absHeight; ++y) {
    const unsigned char* src = source + uint64_t(y) * sourceRow;
    unsigned char* row = pixels + y * rowSize;
    if (bitCount == 24) {
      std::memcpy(row, src, size_t(rowSize));
      continue;
    }
    for (int64_t x = 0; x < width; ++x) {
      const uint32_t pixel = readU32(src + x * 4);
      unsigned char* d = row + x * 3;
      if (alpha.mask && (pixel & alpha.mask) == 0)
        d[0] = d[1] = d[2] = 255;
      else
        d[0] = blue.read(pixel), d[1] = green.read(pixel), d[2] = red.read(pixel);
    }
    std::memset(row + width * 3, 255, size_t(rowSize - width * 3));
  }
  return true;
}
