#include "ui/controls/clipboardreader.h"

#include <cstring>

#include <wx/clipbrd.h>
#include <wx/mstream.h>

#include "core/clipboarddata.h"

namespace {

// The bytes of a format as the offering program gave them.
class RawData : public wxDataObjectSimple {
 public:
  explicit RawData(const wxDataFormat& format) : wxDataObjectSimple(format) {}
  size_t GetDataSize() const override { return bytes.size(); }
  bool GetDataHere(void* buf) const override {
    std::memcpy(buf, bytes.data(), bytes.size());
    return true;
  }
  bool SetData(size_t len, const void* buf) override {
    if (!buf) return false;
    bytes.assign(static_cast<const char*>(buf), len);
    received = true;
    return true;
  }
  size_t GetDataSize(const wxDataFormat&) const override { return GetDataSize(); }
  bool GetDataHere(const wxDataFormat&, void* buf) const override { return GetDataHere(buf); }
  bool SetData(const wxDataFormat&, size_t len, const void* buf) override { return SetData(len, buf); }

  std::string bytes;
  bool received = false;
};

// The HTML format of the toolkit's HTML object, keeping the raw bytes (the
// toolkit's own object reads them as UTF-8 up to a NUL, whatever their length).
class HtmlBytes : public wxHTMLDataObject {
 public:
  bool SetData(size_t len, const void* buf) override {
    if (!buf) return false;
    const char* p = static_cast<const char*>(buf);
    bytes.assign(p, strnlen(p, len));
    received = true;
    return true;
  }
  bool SetData(const wxDataFormat&, size_t len, const void* buf) override { return SetData(len, buf); }

  std::string bytes;
  bool received = false;
};

// The toolkit's PNG image object, which checks the size the PNG states before
// anything is decoded and decodes into an image, not a bitmap of the display.
class CheckedPng : public wxBitmapDataObject {
 public:
  bool SetData(size_t len, const void* buf) override {
    uint32_t width = 0, height = 0;
    auto* bytes = static_cast<const unsigned char*>(buf);
    if (!bytes || !pngImageSize(bytes, len, width, height) || !clipboardImageSizeAllowed(width, height))
      return false;
    wxMemoryInputStream stream(bytes, len);
    wxLogNull quiet;  // a damaged image is no message of ours
    return image.LoadFile(stream, wxBITMAP_TYPE_PNG) && image.IsOk();
  }
  bool SetData(const wxDataFormat&, size_t len, const void* buf) override { return SetData(len, buf); }

  wxImage image;
};

const wxDataFormat& bmpFormat() {
  static const wxDataFormat format("image/bmp");
  return format;
}

}  // namespace

ClipboardReader::ClipboardReader(wxWindow* owner) {
  if (!wxTheClipboard->Open()) return;
  flags = kOpened;
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) flags |= kText;
  if (wxTheClipboard->IsSupported(wxDF_HTML)) {
    flags |= kHtml;
    htmlFormat = wxDataFormat(wxDF_HTML);
  }
  const wxDataFormat png = CheckedPng().GetFormat();
  if (wxTheClipboard->IsSupported(png))
    bitmapFormat = png;
  else if (wxTheClipboard->IsSupported(bmpFormat()))
    bitmapFormat = bmpFormat();
  if (bitmapFormat != wxDF_INVALID) flags |= kBitmap;
}

ClipboardReader::~ClipboardReader() { close(); }

void ClipboardReader::close() {
  if (flags & kOpened) wxTheClipboard->Close();
  flags = 0;
}

wxString ClipboardReader::getText() {
  if (!(flags & kText)) return wxString();
  wxTextDataObject text;
  if (!wxTheClipboard->GetData(text)) return wxString();
  return text.GetText();
}

bool ClipboardReader::getBmp(ByteBuffer& bmp) {
  if (!(flags & kBitmap)) return false;
  if (bitmapFormat == bmpFormat()) {
    // A BMP file: the DIB follows its 14-byte file header.
    RawData data(bmpFormat());
    if (!wxTheClipboard->GetData(data) || !data.received || data.bytes.size() < 14 ||
        data.bytes.compare(0, 2, "BM") != 0)
      return false;
    auto* dib = reinterpret_cast<const unsigned char*>(data.bytes.data()) + 14;
    return bmpFileFromDib(dib, data.bytes.size() - 14, bmp);
  }
  CheckedPng png;
  if (!wxTheClipboard->GetData(png) || !png.image.IsOk()) return false;
  wxImage& image = png.image;
  if (image.HasMask() && !image.HasAlpha()) image.InitAlpha();
  return bmpFileFromPixels(image.GetWidth(), image.GetHeight(), image.GetData(),
                           image.HasAlpha() ? image.GetAlpha() : nullptr, bmp);
}

bool ClipboardReader::getHtmlBytes(std::string* sourceUrl, std::string* fragment) {
  if (!(flags & kHtml)) return false;
  HtmlBytes html;
  if (!wxTheClipboard->GetData(html) || !html.received) return false;
  clipboardHtmlParts(html.bytes, sourceUrl, fragment);
  return true;
}

bool ClipboardReader::getHtml(wxString* sourceUrl, wxString* fragment) {
  std::string source, bytes;
  if (!getHtmlBytes(sourceUrl ? &source : nullptr, fragment ? &bytes : nullptr)) return false;
  // FromUTF8 is strict: invalid UTF-8 gives the empty string.
  if (sourceUrl) *sourceUrl = wxString::FromUTF8(source.data(), source.size());
  if (fragment) *fragment = wxString::FromUTF8(bytes.data(), bytes.size());
  return true;
}

wxString getClipboardText() { return ClipboardReader(nullptr).getText(); }
