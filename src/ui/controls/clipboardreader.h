// The clipboard as the editor and the link dialogs read it: plain text, an
// image as the bytes of a BMP file, and copied HTML as its fragment and
// source address. GTK's clipboard (the X11 CLIPBOARD selection) underneath,
// each answer paired with its request; what the bytes mean is worked out by
// core/clipboarddata.h. GUI thread only.
#pragma once

#include <wx/wx.h>

#include <cstdint>
#include <string>

#include <wx/dataobj.h>

#include "core/bytebuffer.h"

class ClipboardReader {
 public:
  // Bits of `flags`.
  enum : uint32_t {
    kOpened = 1,  // the clipboard could be reached (there is a display)
    kText = 2,    // plain text is offered
    kHtml = 4,    // HTML ("text/html") is offered
    kBitmap = 8,  // an image ("image/png", or "image/bmp") is offered
  };

  // Asks the clipboard's owner, for one paste (on behalf of `owner`, which
  // may be null), which of the three kinds it offers. When the clipboard
  // cannot be reached the reader stays closed and offers nothing. Each read
  // waits for the owner's answer, running the main loop meanwhile.
  explicit ClipboardReader(wxWindow* owner);
  ~ClipboardReader();
  ClipboardReader(const ClipboardReader&) = delete;
  ClipboardReader& operator=(const ClipboardReader&) = delete;

  // Clears `flags`: the reader offers nothing more.
  void close();

  // The offered text; empty when there is none or it cannot be fetched.
  wxString getText();
  // The offered image as a 24-bit BMP file image (transparent pixels white);
  // false, with `bmp` left alone, when there is none, it cannot be fetched or
  // decoded, or its size is beyond the limits of core/clipboarddata.h
  // (checked before it is decoded).
  bool getBmp(ByteBuffer& bmp);
  // The offered HTML's fragment and source address as bytes (each output
  // optional); true when HTML could be fetched, the outputs then set as
  // clipboardHtmlParts gives them. False, the outputs unchanged, otherwise.
  bool getHtmlBytes(std::string* sourceUrl, std::string* fragment);
  // getHtmlBytes with each requested output read as strict UTF-8 (invalid
  // UTF-8 gives the empty string).
  bool getHtml(wxString* sourceUrl, wxString* fragment);

  uint32_t flags = 0;
  wxDataFormat htmlFormat;  // the HTML format when offered, else invalid

 private:
  wxDataFormat bitmapFormat;  // the image format taken, else invalid
};

// The clipboard's text, or the empty string when it cannot be reached or holds
// none. GUI thread only.
wxString getClipboardText();
