/*
 * Carries a download's reports from the engine through a listener into the labels and bar of a
 * dialog. Dialog and listener hold plain pointers to each other, and whichever goes first clears
 * the other's, so either may die first. Progress reports are stored at once but drawn at a limited
 * rate, with a timer for the last one. The dialog destroys itself on its button, on the close box
 * after the download's end, or at that end if it was hidden before.
 */
#include "page/downloadprogress.h"

#include "core/inipropsimple.h"
#include "core/textformat.h"
#include "page/model/downloadtext.h"

namespace {

constexpr int bytesRedrawMs = 100;

}  // namespace

// Forwards the engine's reports to its dialog while the dialog lives; owned
// by the download, which deletes it when the engine is done.
class DownloadProgress::Listener : public WebProgressListener {
 public:
  explicit Listener(DownloadProgress* dialog) : dialog(dialog) {}
  // The listener's deletion is what tells the dialog that the download is over, after a failure or
  // a cancel as well as after success.
  ~Listener() override {
    if (dialog) dialog->downloadEnded();
  }
  void onStart(const wxString& url, const wxString& path) override {
    if (dialog) dialog->setUp(url, path);
  }
  void onProgress(int64_t soFar, int64_t total) override {
    if (dialog) dialog->onProgress(soFar, total);
  }
  void onFinished() override {
    if (dialog) dialog->onFinished();
  }
  void onFailed(const wxString& message) override {
    if (dialog) dialog->onFailed(message);
  }

  DownloadProgress* dialog;  // null once the dialog is gone
};

// clang-format off
wxBEGIN_EVENT_TABLE(DownloadProgress, wxDialog)
  EVT_BUTTON(DownloadProgress::buttonId, DownloadProgress::onButton)
  EVT_CLOSE(DownloadProgress::onCloseBox)
wxEND_EVENT_TABLE()
// clang-format on

DownloadProgress::DownloadProgress(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, constantText("s.Title"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      bytesTimer(this) {
  addressLabel = new wxStaticText(this, wxID_ANY, wxString());
  pathLabel = new wxStaticText(this, wxID_ANY, wxString());
  gauge =
      new wxGauge(this, wxID_ANY, downloadGaugeRange, wxDefaultPosition, wxSize(300, 20), wxGA_HORIZONTAL);
  bytesLabel = new wxStaticText(this, wxID_ANY, wxString());
  statusLabel = new wxStaticText(this, wxID_ANY, wxString());
  button = new wxButton(this, buttonId, constantText("b.Cancel"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(addressLabel, 0, wxALL, 8);
  sizer->Add(pathLabel, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  sizer->Add(gauge, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 20);
  sizer->Add(bytesLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT, 20);
  sizer->Add(statusLabel, 0, wxALL, 8);
  sizer->Add(button, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  Centre(wxBOTH);
  Bind(wxEVT_TIMER, &DownloadProgress::onBytesTimer, this, bytesTimer.GetId());
}

DownloadProgress::~DownloadProgress() {
  if (listener) listener->dialog = nullptr;
}

std::unique_ptr<WebProgressListener> DownloadProgress::makeListener() {
  // While a listener is attached a second request gets null. The dialog keeps only a plain
  // pointer; the caller owns the object.
  if (listener) return nullptr;
  auto made = std::make_unique<Listener>(this);
  listener = made.get();
  return made;
}

void DownloadProgress::setUp(const wxString& url, const wxString& path) {
  addressLabel->SetLabel(downloadAddressLine(constantText("dl.URL"), url));
  pathLabel->SetLabel(formatText(constantText("dl.Path"), {path}));
  // The new texts may be wider than the empty labels the dialog was first sized for.
  GetSizer()->SetSizeHints(this);
}

void DownloadProgress::onProgress(int64_t bytes, int64_t of) {
  soFar = bytes;
  total = of;
  const int position = downloadGaugePosition(soFar, total);
  // A negative position means that the total is unknown; the bar is then left to the pulse in
  // showBytes.
  if (position >= 0 && position != gauge->GetValue()) gauge->SetValue(position);
  const wxLongLong now = wxGetUTCTimeMillis();
  // With counts drawn at 0 ms, a report at 30 ms starts the timer, which at 130 ms shows the
  // newest numbers even if no further report comes. Later reports do not restart it.
  if (now - bytesShownAt >= bytesRedrawMs)
    showBytes();
  else if (!bytesTimer.IsRunning())
    bytesTimer.StartOnce(bytesRedrawMs);
}

void DownloadProgress::showBytes() {
  bytesShownAt = wxGetUTCTimeMillis();
  if (downloadGaugePosition(soFar, total) < 0) gauge->Pulse();
  bytesLabel->SetLabel(downloadBytesText(soFar, total));
  Layout();
}

void DownloadProgress::onBytesTimer(wxTimerEvent&) { showBytes(); }

void DownloadProgress::onFinished() {
  finished = true;
  // Drops a pending redraw, since the final counts are drawn right away.
  bytesTimer.Stop();
  showBytes();
  statusLabel->SetLabel(constantText("dl.Finish"));
  button->SetLabel(constantText("b.OK"));
  Layout();
}

void DownloadProgress::onFailed(const wxString&) {}

void DownloadProgress::downloadEnded() {
  ended = true;
  listener = nullptr;
  // A dialog still on screen stays until the user closes it.
  if (!hiddenByCloseBox) return;
  Destroy();
  wxWakeUpIdle();  // called from the engine, not a toolkit event: the deletion waits for idle time
}

void DownloadProgress::onButton(wxCommandEvent&) {
  if (listener) {
    // Both pointers are cut before cancel is called: if that deletes the listener, its destructor
    // must not reach this dialog through downloadEnded. A finished download is only detached.
    Listener* reporting = listener;
    listener = nullptr;
    reporting->dialog = nullptr;
    if (!finished) reporting->cancel();
  }
  bytesTimer.Stop();
  Destroy();
}

void DownloadProgress::onCloseBox(wxCloseEvent&) {
  // After the end no listener is left to destroy a hidden dialog, so it must go now.
  if (ended) {
    Destroy();
    return;
  }
  hiddenByCloseBox = true;
  Hide();
}
