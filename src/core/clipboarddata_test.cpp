#include "core/clipboarddata.h"

#include <gtest/gtest.h>

#include <vector>

#include "testsupport/bmpcheck.h"

namespace {

// Clipboard HTML in the Windows form: the header, then the document with the
// fragment markers; the offsets are written with leading zeros, as programs do.
std::string windowsClipboardHtml(const std::string& fragment, const std::string& source) {
  const std::string head = "<html><body><!--StartFragment-->", tail = "<!--EndFragment--></body></html>";
  auto header = [&](size_t startHtml) {
    char text[300];
    snprintf(text, sizeof text,
             "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\n"
             "EndFragment:%010zu\r\nSourceURL:%s\r\n",
             startHtml, startHtml + head.size() + fragment.size() + tail.size(), startHtml + head.size(),
             startHtml + head.size() + fragment.size(), source.c_str());
    return std::string(text);
  };
  size_t start = header(0).size();
  return header(start) + head + fragment + tail;
}

struct HtmlParts {
  bool header = false;
  std::string source = "-", html = "-", fragment = "-";  // "-": left unchanged
};

HtmlParts parse(const std::string& data) {
  HtmlParts p;
  p.header = parseHtmlClipboardHeader(data, &p.source, &p.html, &p.fragment);
  return p;
}

TEST(HtmlClipboardHeader, WindowsFormGivesFragmentHtmlAndSource) {
  std::string data = windowsClipboardHtml("<b>Grüße</b>", " http://example.org/a?b=c");
  HtmlParts p = parse(data);
  EXPECT_TRUE(p.header);
  EXPECT_EQ(p.fragment, "<b>Grüße</b>");
  EXPECT_EQ(p.html, "<html><body><!--StartFragment--><b>Grüße</b><!--EndFragment--></body></html>");
  EXPECT_EQ(p.source, " http://example.org/a?b=c");  // exactly as written after the colon
}

TEST(HtmlClipboardHeader, SmallFixtures) {
  struct Case {
    const char* name;
    std::string data;
    bool header;
    std::string source, html, fragment;
  } cases[] = {
      // Offsets with leading zeros and blanks; the fragment is 5 bytes.
      {"offsets",
       "StartFragment: 0000000105\r\nEndFragment:0000000110\r\n" + std::string(54, 'x') + "12345xyz", true,
       "-", "-", "12345"},
      {"no offsets", "Version:0.9\r\nSourceURL:u\r\n<p>", true, "u", "-", "-"},
      {"not a header", "<meta charset='utf-8'><b>a:b</b>\r\n", false, "-", "-", "-"},
      {"no line end", "Version:0.9", false, "-", "-", "-"},
      // An end beyond the data counts as its end.
      {"end beyond", "StartFragment:40\r\nEndFragment:999999\r\nabcdef", true, "-", "-", "cdef"},
      {"start beyond", "StartFragment:500\r\nEndFragment:900\r\nabc", true, "-", "-", "-"},
      {"start after end", "StartFragment:30\r\nEndFragment:28\r\nabcdefg", true, "-", "-", "-"},
      {"offset overflow", "StartFragment:99999999999999999999999999\r\nEndFragment:1\r\nab", true, "-", "-",
       "-"},
      {"no digits", "StartFragment:x7\r\nEndFragment:3\r\nab", true, "-", "-", "Sta"},
      // Names are exact and case-sensitive; the header ends at StartHTML, so a
      // header-like line inside the HTML is not read.
      {"case", "starthtml:14\r\nStartFragment:48\r\nEndFragment:50\r\nab", true, "-", "-", "ab"},
      {"stops at html", "StartHTML:14\r\nStartFragment:30\r\nEndFragment:32\r\nxx", true, "-", "-", "-"},
      {"stray name", "Version:0.9\r\n<x>:1\r\nEndFragment:5\r\n", true, "-", "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HtmlParts p = parse(c.data);
    EXPECT_EQ(p.header, c.header);
    EXPECT_EQ(p.source, c.source);
    EXPECT_EQ(p.html, c.html);
    EXPECT_EQ(p.fragment, c.fragment);
  }
}

TEST(HtmlClipboardHeader, OutputsAreOptionalAndPlainHtmlIsTheWholeFragment) {
  std::string data = windowsClipboardHtml("<i>x</i>", "s");
  std::string fragment;
  parseHtmlClipboardHeader(data, nullptr, nullptr, &fragment);
  EXPECT_EQ(fragment, "<i>x</i>");
  parseHtmlClipboardHeader(data, nullptr, nullptr, nullptr);

  std::string source = "old", whole;
  clipboardHtmlParts("<meta charset=\"utf-8\"><a href=\"x\">y</a>", &source, &whole);
  EXPECT_EQ(whole, "<meta charset=\"utf-8\"><a href=\"x\">y</a>");
  EXPECT_EQ(source, "old");
  clipboardHtmlParts(data, &source, &whole);
  EXPECT_EQ(whole, "<i>x</i>");
  EXPECT_EQ(source, "s");
}

// ---- BMP file images

void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A DIB: info header of `headerSize` bytes, optional masks after a 40-byte
// header, then the given pixel bytes.
std::vector<unsigned char> dib(uint32_t headerSize, int32_t width, int32_t height, uint16_t bits,
                               uint32_t compression, const std::vector<uint32_t>& masks,
                               const std::vector<unsigned char>& pixels) {
  std::vector<unsigned char> b(headerSize);
  put32(b, 0, headerSize);
  put32(b, 4, uint32_t(width));
  put32(b, 8, uint32_t(height));
  b[12] = 1;
  b[14] = uint8_t(bits);
  put32(b, 16, compression);
  put32(b, 20, uint32_t(pixels.size()));
  for (size_t i = 0; i < masks.size(); ++i) {
    if (headerSize == 40) b.resize(b.size() + 4);
    put32(b, 40 + 4 * i, masks[i]);
  }
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

std::string viaPython(const ByteBuffer& bmp) { return pythonBmpRead(bmp.data, size_t(bmp.length)); }

TEST(BmpFile, FromPixelsRowsArePaddedAndTransparentPixelsWhite) {
  // 3 by 2, top-down RGB; the middle of the top row is transparent.
  const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const unsigned char alpha[] = {255, 0, 128, 255, 255, 255};
  ByteBuffer bmp;
  ASSERT_TRUE(bmpFileFromPixels(3, 2, rgb, alpha, bmp));
  EXPECT_EQ(bmp.length, 54 + 2 * 12);  // 9 bytes a row, rounded up to 12
  EXPECT_EQ(viaPython(bmp), "3 2\nFF0000 FFFFFF 0000FF\n010203 040506 070809\n");
  ASSERT_TRUE(bmpFileFromPixels(3, 2, rgb, nullptr, bmp));
  EXPECT_EQ(viaPython(bmp), "3 2\nFF0000 00FF00 0000FF\n010203 040506 070809\n");
}

TEST(BmpFile, SizesAreCheckedInSixtyFourBits) {
  EXPECT_TRUE(clipboardImageSizeAllowed(1, 1));
  EXPECT_TRUE(clipboardImageSizeAllowed(kMaxClipboardImageSide, 1));
  EXPECT_FALSE(clipboardImageSizeAllowed(kMaxClipboardImageSide + 1, 1));
  EXPECT_FALSE(clipboardImageSizeAllowed(0, 5));
  EXPECT_FALSE(clipboardImageSizeAllowed(kMaxClipboardImageSide, kMaxClipboardImageSide));  // 768 MiB
  const unsigned char pixel[3] = {};
  ByteBuffer bmp;
  bmp.assign("kept");
  EXPECT_FALSE(bmpFileFromPixels(-1, 1, pixel, nullptr, bmp));
  EXPECT_EQ(bmp.length, 4);
}

TEST(BmpFile, FromDib24And32Bits) {
  // 24 bits, 3 pixels a row (12 bytes with padding), bottom-up: copied as is.
  std::vector<unsigned char> rows24 = {0x30, 0x20, 0x10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 9, 9, 9,
                                       1,    2,    3,    4, 5, 6, 7,    8,    9,    9, 9, 9};
  ByteBuffer bmp;
  auto d24 = dib(40, 3, 2, 24, 0, {}, rows24);
  ASSERT_TRUE(bmpFileFromDib(d24.data(), d24.size(), bmp));
  EXPECT_EQ(viaPython(bmp), "3 2\n030201 060504 090807\n102030 000000 FFFFFF\n");

  // 32 bits whose alpha bytes are all 0: the right size, every pixel white.
  std::vector<unsigned char> rows32(2 * 2 * 4, 0x40);
  for (size_t i = 3; i < rows32.size(); i += 4) rows32[i] = 0;
  auto d32 = dib(40, 2, 2, 32, 0, {}, rows32);
  ASSERT_TRUE(bmpFileFromDib(d32.data(), d32.size(), bmp));
  EXPECT_EQ(bmp.length, 54 + 2 * 8);
  EXPECT_EQ(viaPython(bmp), "2 2\nFFFFFF FFFFFF\nFFFFFF FFFFFF\n");

  // Top-down rows (negative height) stay top-down; opaque pixels keep B, G, R.
  std::vector<unsigned char> top = {0x11, 0x22, 0x33, 0xFF, 0x44, 0x55, 0x66, 0x01};
  auto dTop = dib(40, 1, -2, 32, 0, {}, top);
  ASSERT_TRUE(bmpFileFromDib(dTop.data(), dTop.size(), bmp));
  EXPECT_EQ(int32_t(bmp.data[22] | bmp.data[23] << 8 | bmp.data[24] << 16 | bmp.data[25] << 24), -2);
  EXPECT_EQ(viaPython(bmp), "1 2\n332211\n665544\n");
}

TEST(BmpFile, FromDibWithMasksAndLongerHeaders) {
  // A 40-byte header with bit fields: three masks, pixels at 52 (R and B swapped).
  std::vector<unsigned char> px = {0x11, 0x22, 0x33, 0xFF};
  auto d40 = dib(40, 1, 1, 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, px);
  ByteBuffer bmp;
  ASSERT_TRUE(bmpFileFromDib(d40.data(), d40.size(), bmp));
  EXPECT_EQ(viaPython(bmp), "1 1\n112233\n");

  // Version 5 header (124 bytes) with an alpha mask: pixels right after it,
  // the output still a plain 40-byte BMP; alpha 0 becomes white.
  std::vector<unsigned char> v5px = {0x01, 0x02, 0x03, 0x80, 0x01, 0x02, 0x03, 0x00};
  auto d124 = dib(124, 2, 1, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, v5px);
  ASSERT_TRUE(bmpFileFromDib(d124.data(), d124.size(), bmp));
  EXPECT_EQ(bmp.length, 54 + 8);
  EXPECT_EQ(viaPython(bmp), "2 1\n030201 FFFFFF\n");

  // A version 4 header without an alpha mask: the fourth byte is no alpha.
  auto d108 = dib(108, 2, 1, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, v5px);
  ASSERT_TRUE(bmpFileFromDib(d108.data(), d108.size(), bmp));
  EXPECT_EQ(viaPython(bmp), "2 1\n030201 030201\n");

  // Ten bits a channel are scaled to eight.
  std::vector<unsigned char> deep(4);
  put32(deep, 0, (1023u << 20) | (512u << 10) | 0u);
  auto d10 = dib(124, 1, 1, 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF, 0}, deep);
  ASSERT_TRUE(bmpFileFromDib(d10.data(), d10.size(), bmp));
  EXPECT_EQ(viaPython(bmp), "1 1\nFF8000\n");
}

TEST(BmpFile, DibFromAnotherProgramIsBoundsChecked) {
  std::vector<unsigned char> px(2 * 2 * 4, 0xFF);
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"pixels cut short",
       [&] {
         auto d = dib(40, 2, 2, 32, 0, {}, px);
         d.pop_back();
         return d;
       }()},
      {"header longer than the data",
       [&] {
         auto d = dib(40, 1, 1, 24, 0, {}, {1, 2, 3, 0});
         put32(d, 0, 4000);
         return d;
       }()},
      {"short header", dib(40, 1, 1, 24, 0, {}, {1, 2, 3, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13})},
      {"16 bits", dib(40, 2, 2, 16, 0, {}, px)},
      {"24 bits with masks", dib(40, 1, 1, 24, 3, {0xFF, 0xFF00, 0xFF0000}, {1, 2, 3, 0})},
      {"run-length", dib(40, 2, 2, 32, 1, {}, px)},
      {"split mask", dib(40, 2, 2, 32, 3, {0x0F0F0000, 0xFF00, 0xFF}, px)},
      {"zero width", dib(40, 0, 2, 32, 0, {}, px)},
      {"zero height", dib(40, 2, 0, 32, 0, {}, px)},
      {"huge", dib(40, 0x7FFFFFFF, 0x7FFFFFFF, 24, 0, {}, px)},
      {"most negative height", dib(40, 1, INT32_MIN, 24, 0, {}, px)},
      {"colour table past the end",
       [&] {
         auto d = dib(40, 2, 2, 32, 0, {}, px);
         put32(d, 32, 0xFFFFFFFF);
         return d;
       }()},
  };
  cases[2].bytes.resize(20);
  for (const Case& c : cases) {
    ByteBuffer bmp;
    EXPECT_FALSE(bmpFileFromDib(c.bytes.data(), c.bytes.size(), bmp)) << c.name;
    EXPECT_EQ(bmp.length, 0) << c.name;
  }
}

TEST(BmpFile, PngSizeFromTheHeader) {
  const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0,    0,    13,
                               'I',  'H', 'D', 'R', 0,    0,    0x01, 0x02, 0x80, 0x00, 0x00, 0x03};
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(pngImageSize(png, sizeof png, w, h));
  EXPECT_EQ(w, 0x102u);
  EXPECT_EQ(h, 0x80000003u);
  EXPECT_FALSE(clipboardImageSizeAllowed(w, h));
  EXPECT_FALSE(pngImageSize(png, sizeof png - 1, w, h));
  unsigned char notPng[sizeof png];
  std::copy(png, png + sizeof png, notPng);
  notPng[1] = 'Q';
  EXPECT_FALSE(pngImageSize(notPng, sizeof notPng, w, h));
}

}  // namespace
