// WebControl: printing, snapshots, the favicon, page source and image copies.
#include "webcontrol/webcontrol.h"

#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>
#include <wx/base64.h>
#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include "webcontrol/scriptrunner.h"
#include "webcontrol/webdownload.h"

namespace {

// A cairo image as a wxImage with alpha (cairo keeps premultiplied ARGB).
wxImage imageFromSurface(cairo_surface_t* surface) {
  // Only image surfaces have pixels that can be read directly; anything else, null included, gives
  // an invalid image. The surface is not released here, that stays with the caller.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return wxImage();
  // Drawing still pending must reach the memory before the pixels are read.
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || width <= 0 || height <= 0) return wxImage();
  // The pixels are left uncleared, as the loop below writes each of them.
  wxImage image(width, height, false);
  image.InitAlpha();
  unsigned char* rgb = image.GetData();
  unsigned char* alpha = image.GetAlpha();
  for (int y = 0; y < height; ++y) {
    // Rows are found by the stride, which may be larger than width * 4.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      uint32_t p = row[x];
      unsigned a = p >> 24;
      unsigned c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
      // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored 64 gives (64 *
      // 255 + 64) / 128 = 128. Alpha 0 gives black without dividing by it, and the cap keeps a
      // colour stored larger than its alpha within a byte.
      for (unsigned& v : c) v = a ? std::min(255u, (v * 255 + a / 2) / a) : 0;
      size_t i = size_t(y) * width + x;
      rgb[3 * i] = c[0];
      rgb[3 * i + 1] = c[1];
      rgb[3 * i + 2] = c[2];
      alpha[i] = a;
    }
  }
  return image;
}

struct PrintWait {
  bool done = false;
  bool failed = false;
};

void onPrintFinished(WebKitPrintOperation*, gpointer wait) { static_cast<PrintWait*>(wait)->done = true; }

// Does not end the wait by itself: WebKit emits "finished" after "failed" as well, and that sets
// `done`.
void onPrintFailed(WebKitPrintOperation*, GError*, gpointer wait) {
  static_cast<PrintWait*>(wait)->failed = true;
}

// Knows the print-to-file printer by the type of its backend, because its displayed name is
// translated. TRUE ends the enumeration at the first match.
gboolean pickFilePrinter(GtkPrinter* printer, gpointer name) {
  GtkPrintBackend* backend = gtk_printer_get_backend(printer);
  if (backend && g_str_equal(G_OBJECT_TYPE_NAME(backend), "GtkPrintBackendFile")) {
    *static_cast<std::string*>(name) = gtk_printer_get_name(printer);
    return TRUE;
  }
  return FALSE;
}

struct SnapshotWait {
  bool done = false;
  cairo_surface_t* surface = nullptr;
};

// A failed snapshot leaves the surface null but still sets `done`, so the waiting caller goes on
// at once instead of running into its time limit.
void onSnapshot(GObject* source, GAsyncResult* result, gpointer data) {
  auto* wait = static_cast<SnapshotWait*>(data);
  wait->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  wait->done = true;
}

struct DataWait {
  bool done = false;
  std::string bytes;
};

// The bytes are copied into the record because the engine's buffer has to be freed here. On
// failure the record stays empty and the wait still ends.
void onResourceData(GObject* source, GAsyncResult* result, gpointer data) {
  auto* wait = static_cast<DataWait*>(data);
  gsize length = 0;
  guchar* bytes = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &length, nullptr);
  if (bytes) wait->bytes.assign(reinterpret_cast<const char*>(bytes), length);
  g_free(bytes);
  wait->done = true;
}

// Splits at the first comma: the part before it must name ";base64", the part after it is decoded.
// Other data addresses, and bytes no image handler can read, give an invalid image.
wxImage imageFromDataUri(const wxString& uri) {
  int comma = uri.Find(',');
  if (comma == wxNOT_FOUND || !uri.Left(comma).Contains(";base64")) return wxImage();
  wxMemoryBuffer bytes = wxBase64Decode(uri.Mid(comma + 1), wxBase64DecodeMode_Relaxed);
  wxMemoryInputStream stream(bytes.GetData(), bytes.GetDataLen());
  wxImage image;
  image.LoadFile(stream);
  return image;
}

}  // namespace

// Sizes and margins are in inches. They are only kept here and apply to later calls of Print and
// PrintToFile; until the first call those leave the page setup to the engine.
void WebControl::SetPageSettings(double width, double height, double left, double right, double top,
                                 double bottom) {
  page = PageSettings{true, width, height, left, right, top, bottom};
}

// A page wider than high is a paper of that shape, upright: WebKitGTK lays
// out a landscape-oriented page with its margins turned (the text width
// loses the top and bottom margins, the right one is dropped, the height
// comes out wrong), so the printed text would run over the margins.
static GtkPageSetup* makePageSetup(double width, double height, double left, double right, double top,
                                   double bottom) {
  // The caller owns the setup returned and must unref it. The paper size is freed here since the
  // setup keeps its own copy.
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* paper = gtk_paper_size_new_custom("quenvel-page", "Page", width, height, GTK_UNIT_INCH);
  gtk_page_setup_set_paper_size(setup, paper);
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_left_margin(setup, left, GTK_UNIT_INCH);
  gtk_page_setup_set_right_margin(setup, right, GTK_UNIT_INCH);
  gtk_page_setup_set_top_margin(setup, top, GTK_UNIT_INCH);
  gtk_page_setup_set_bottom_margin(setup, bottom, GTK_UNIT_INCH);
  return setup;
}

void WebControl::Print(bool silent) {
  settleFirstLoad();
  WebKitPrintOperation* op = webkit_print_operation_new(view);
  if (page.set) {
    GtkPageSetup* setup =
        makePageSetup(page.width, page.height, page.left, page.right, page.top, page.bottom);
    webkit_print_operation_set_page_setup(op, setup);
    g_object_unref(setup);
  }
  if (silent) {
    webkit_print_operation_print(op);
  } else {
    // For a widget outside a window GTK returns the topmost widget it has, which need not be a
    // window, so the type is checked before it becomes the dialog's parent.
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    webkit_print_operation_run_dialog(op, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
  }
  g_object_unref(op);
}

bool WebControl::PrintToFile(const wxString& path) {
  settleFirstLoad();
  std::string printer;
  // The last argument makes the enumeration wait until it is complete, so `printer` is filled, or
  // known to be missing, when the call returns.
  gtk_enumerate_printers(pickFilePrinter, &printer, nullptr, TRUE);
  if (printer.empty()) {
    wxLogMessage("WebControl::PrintToFile: no file printer");
    return false;
  }
  // g_filename_to_uri accepts absolute paths only.
  wxString absolute = wxFileName(path).GetAbsolutePath();
  gchar* uri = g_filename_to_uri(absolute.utf8_str(), nullptr, nullptr);
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, printer.c_str());
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  g_free(uri);
  WebKitPrintOperation* op = webkit_print_operation_new(view);
  webkit_print_operation_set_print_settings(op, settings);
  g_object_unref(settings);
  if (page.set) {
    GtkPageSetup* setup =
        makePageSetup(page.width, page.height, page.left, page.right, page.top, page.bottom);
    webkit_print_operation_set_page_setup(op, setup);
    g_object_unref(setup);
  }
  // The record lives on the stack, so both handlers are disconnected below before returning, also
  // after a timeout; a late signal would otherwise write into a dead frame.
  PrintWait wait;
  g_signal_connect(op, "finished", G_CALLBACK(onPrintFinished), &wait);
  g_signal_connect(op, "failed", G_CALLBACK(onPrintFailed), &wait);
  webkit_print_operation_print(op);
  bool done = ScriptRunner::waitUntil([&wait] { return wait.done; }, 60000);
  g_signal_handlers_disconnect_by_data(op, &wait);
  g_object_unref(op);
  return done && !wait.failed && wxFileName::GetSize(absolute) > 0;
}

wxImage WebControl::TakeSnapshot() {
  settleFirstLoad();
  // On the heap, because the engine may answer after the wait has given up. It is deleted only
  // once the answer is in.
  SnapshotWait* wait = new SnapshotWait;
  webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               onSnapshot, wait);
  if (!ScriptRunner::waitUntil([wait] { return wait->done; }, 10000))
    return wxImage();  // the late callback's wait record is left to leak rather than be freed twice
  wxImage image = imageFromSurface(wait->surface);
  // The finish call handed over a reference to the surface. The pixels have been copied into the
  // image by now, so it can go.
  if (wait->surface) cairo_surface_destroy(wait->surface);
  delete wait;
  return image;
}

// The surface belongs to the view and is not destroyed here. Without an icon it is null and the
// image comes out invalid.
wxImage WebControl::GetFavIcon() const { return imageFromSurface(webkit_web_view_get_favicon(view)); }

void WebControl::ViewSource() {
  settleFirstLoad();
  WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
  wxString uri = GetCurrentURI();
  // A page that already shows source is left alone, which avoids a doubled "view-source:" prefix.
  if (!resource || uri.StartsWith("view-source:")) return;
  DataWait* wait = new DataWait;
  webkit_web_resource_get_data(resource, nullptr, onResourceData, wait);
  if (!ScriptRunner::waitUntil([wait] { return wait->done; }, 10000)) return;
  // The source is stored under the page's plain address before the view-source address is opened,
  // so it is in place when that load starts. If the read timed out, neither step happens and the
  // page stays.
  WebEngine::storeSource(std::string(uri.utf8_str()), wait->bytes);
  delete wait;
  OpenURI("view-source:" + uri);
}

// Works on the image address in menuHit. A data address is decoded in memory; any other is
// downloaded to a temporary file and loaded from there. An invalid image tells the caller that
// nothing was found or read.
wxImage WebControl::GetImageContents() {
  settleFirstLoad();
  wxString uri = menuHit.imageUri;
  wxImage image;
  if (uri.empty()) return image;
  if (uri.StartsWith("data:")) {
    image = imageFromDataUri(uri);
  } else {
    wxString path = wxFileName::CreateTempFileName("quenvel-image");
    struct Fetch {
      bool done = false, ok = false, abandoned = false;
    };
    // Shared with the callback, which may run after this function has returned.
    auto fetch = std::make_shared<Fetch>();
    WebDownload::fetchTo(uri, path, [fetch, path](bool success) {
      fetch->done = true;
      fetch->ok = success;
      if (fetch->abandoned) wxRemoveFile(path);
    });
    if (ScriptRunner::waitUntil([fetch] { return fetch->done; }, 30000) && fetch->ok) image.LoadFile(path);
    // Once the wait has given up, a late download could leave its file behind after the removal
    // below; the mark tells the callback to remove it then.
    fetch->abandoned = !fetch->done;
    wxRemoveFile(path);
  }
  return image;
}

bool WebControl::CopyImageContents() {
  // Fetched before the clipboard is opened, so the clipboard is not held during a download that
  // may take 30 seconds.
  const wxImage image = GetImageContents();
  if (!image.IsOk()) return false;
  wxClipboardLocker lock;
  if (!lock) return false;
  // The clipboard takes ownership of the data object. Flush then asks for the picture to stay
  // available after the program ends.
  wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image)));
  wxTheClipboard->Flush();
  return true;
}
