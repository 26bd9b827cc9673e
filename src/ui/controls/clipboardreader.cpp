#include "ui/controls/clipboardreader.h"

#include <cstring>

#include <gtk/gtk.h>
#include <wx/mstream.h>

#include "core/clipboarddata.h"
#include "ui/controls/inputhold.h"

// GTK's clipboard requests are used, not the toolkit's reads: each of GTK's
// requests has a requestor window of its own, so an answer always meets the
// request it answers, and its wait lasts until that answer (or GTK's own time
// limit) however often the clipboard changes hands meanwhile. The toolkit's reads
// keep one request at a time and end it when the clipboard changes hands, so
// a copy made in another program during a read left the late answer to be
// taken for the next read's. When this program owns the clipboard (a copy
// through wxTheClipboard, or the browser engine's), GTK asks the owning
// widget's handler directly.
//
// wxTheClipboard is not opened: on GTK its Open only marks the toolkit's
// object as in use, which these calls do not need, and holding it open
// through a read's wait would make a copy through it in that time fail.

namespace {

GtkClipboard* systemClipboard() {
  if (!gdk_display_get_default()) return nullptr;
  return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

GdkAtom atom(const char* name) { return gdk_atom_intern_static_string(name); }

struct ContentsAnswer {
  bool done = false;
  GtkSelectionData* data = nullptr;
};

void onContents(GtkClipboard*, GtkSelectionData* data, gpointer answer) {
  auto* a = static_cast<ContentsAnswer*>(answer);
  a->data = data ? gtk_selection_data_copy(data) : nullptr;
  a->done = true;
}

// What the owner gives for `target` (free it with gtk_selection_data_free),
// or null; its length is negative when the owner gave nothing.
GtkSelectionData* waitForContents(GtkClipboard* clipboard, GdkAtom target) {
  ContentsAnswer answer;
  gtk_clipboard_request_contents(clipboard, target, onContents, &answer);
  // Input waits until the answer has come; GTK ends a request by itself
  // when its owner never answers.
  waitHoldingInput([&answer] { return answer.done; });
  return answer.data;
}

struct TextAnswer {
  bool done = false;
  bool given = false;
  std::string text;
};

void onText(GtkClipboard*, const gchar* text, gpointer answer) {
  auto* a = static_cast<TextAnswer*>(answer);
  if (text) {
    a->text = text;
    a->given = true;
  }
  a->done = true;
}

// The bytes the clipboard's owner gives for `target`, as it gave them; false
// when it gives none.
bool clipboardBytes(GdkAtom target, std::string& bytes) {
  GtkClipboard* clipboard = systemClipboard();
  if (!clipboard) return false;
  GtkSelectionData* data = waitForContents(clipboard, target);
  if (!data) return false;
  const gint length = gtk_selection_data_get_length(data);
  const guchar* p = gtk_selection_data_get_data(data);
  const bool ok = length >= 0 && (p || length == 0);
  if (ok) bytes.assign(reinterpret_cast<const char*>(p), size_t(length));
  gtk_selection_data_free(data);
  return ok;
}

// A PNG decoded into an image, its stated size checked before anything is
// decoded; false when it is too large, damaged or not a PNG.
bool decodeCheckedPng(const std::string& png, wxImage& image) {
  uint32_t width = 0, height = 0;
  auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
  if (!pngImageSize(bytes, png.size(), width, height) || !clipboardImageSizeAllowed(width, height))
    return false;
  wxMemoryInputStream stream(bytes, png.size());
  wxLogNull quiet;  // a damaged image is no message of ours
  return image.LoadFile(stream, wxBITMAP_TYPE_PNG) && image.IsOk();
}

}  // namespace

ClipboardReader::ClipboardReader(wxWindow*) {
  GtkClipboard* clipboard = systemClipboard();
  if (!clipboard) return;
  flags = kOpened;
  // The owner is asked each time: GTK's cache of the offered targets is only
  // cleared once this program has handled the notice of a new owner.
  GtkSelectionData* data = waitForContents(clipboard, atom("TARGETS"));
  if (!data) return;
  GdkAtom* targets = nullptr;
  gint count = 0;
  if (gtk_selection_data_get_targets(data, &targets, &count)) {
    auto offered = [&](const char* name) {
      const GdkAtom wanted = atom(name);
      for (gint i = 0; i < count; ++i)
        if (targets[i] == wanted) return true;
      return false;
    };
    if (gtk_targets_include_text(targets, count)) flags |= kText;
    if (offered("text/html")) {
      flags |= kHtml;
      htmlFormat = wxDataFormat(wxDF_HTML);
    }
    if (offered("image/png"))
      bitmapFormat = wxDataFormat("image/png");
    else if (offered("image/bmp"))
      bitmapFormat = wxDataFormat("image/bmp");
    if (bitmapFormat != wxDF_INVALID) flags |= kBitmap;
    g_free(targets);
  }
  gtk_selection_data_free(data);
}

ClipboardReader::~ClipboardReader() { close(); }

void ClipboardReader::close() { flags = 0; }

wxString ClipboardReader::getText() {
  GtkClipboard* clipboard = systemClipboard();
  if (!(flags & kText) || !clipboard) return wxString();
  // UTF-8, whichever of the text formats the owner gave.
  TextAnswer answer;
  gtk_clipboard_request_text(clipboard, onText, &answer);
  waitHoldingInput([&answer] { return answer.done; });
  if (!answer.given) return wxString();
  return wxString::FromUTF8(answer.text.data(), answer.text.size());
}

bool ClipboardReader::getBmp(ByteBuffer& bmp) {
  if (!(flags & kBitmap)) return false;
  std::string bytes;
  if (bitmapFormat == wxDataFormat("image/bmp")) {
    // A BMP file: the DIB follows its 14-byte file header.
    if (!clipboardBytes(atom("image/bmp"), bytes) || bytes.size() < 14 || bytes.compare(0, 2, "BM") != 0)
      return false;
    auto* dib = reinterpret_cast<const unsigned char*>(bytes.data()) + 14;
    return bmpFileFromDib(dib, bytes.size() - 14, bmp);
  }
  wxImage image;
  if (!clipboardBytes(atom("image/png"), bytes) || !decodeCheckedPng(bytes, image)) return false;
  if (image.HasMask() && !image.HasAlpha()) image.InitAlpha();
  return bmpFileFromPixels(image.GetWidth(), image.GetHeight(), image.GetData(),
                           image.HasAlpha() ? image.GetAlpha() : nullptr, bmp);
}

bool ClipboardReader::getHtmlBytes(std::string* sourceUrl, std::string* fragment) {
  if (!(flags & kHtml)) return false;
  std::string bytes;
  if (!clipboardBytes(atom("text/html"), bytes)) return false;
  // What follows a NUL is no part of the HTML.
  bytes.resize(strnlen(bytes.data(), bytes.size()));
  clipboardHtmlParts(bytes, sourceUrl, fragment);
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
