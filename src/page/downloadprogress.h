// The dialog that shows one download: its address and target path, a bar
// with the byte counts, and a button that cancels the download or, once it
// has finished, closes the dialog. Shown modeless by the download handler of
// the browser windows and the page view (WebWindow::onInitDownload).
//
// The engine does not report to the dialog itself but to a listener that the
// download owns (makeListener): closing the dialog, or the window it belongs
// to, only cuts the listener's way to it, so the engine never reports to a
// destroyed dialog. The close box hides the dialog while the download goes
// on; a hidden dialog is destroyed when its download ends. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/timer.h>
#include <wx/wx.h>

#include "webcontrol/webtypes.h"

class DownloadProgress : public wxDialog {
 public:
  enum { buttonId = 1 };

  DownloadProgress(wxWindow* parent, wxWindowID id);
  ~DownloadProgress() override;

  // The listener to hand to the engine (WebEvent::AdoptDownloadListener);
  // one per dialog, reporting to it while both live.
  std::unique_ptr<WebProgressListener> makeListener();

  // The start of the download: the address line ("dl.URL", at most 150
  // characters and "...") and the path line ("dl.Path").
  void setUp(const wxString& url, const wxString& path);
  // Bytes so far and total (-1 or 0 when unknown): the bar on its fixed
  // scale, or its activity display, and the byte counts, which are redrawn
  // at most every 100 ms.
  void onProgress(int64_t soFar, int64_t total);
  // "dl.Finish" in the status line, the button turns to "b.OK".
  void onFinished();
  // A failure leaves the dialog as it is.
  void onFailed(const wxString& message);

  bool isFinished() const { return finished; }
  // The download is over (finished, failed or cancelled) and reports no more.
  bool hasEnded() const { return ended; }
  wxString addressText() const { return addressLabel->GetLabel(); }
  wxString pathText() const { return pathLabel->GetLabel(); }
  wxString bytesText() const { return bytesLabel->GetLabel(); }
  wxString statusText() const { return statusLabel->GetLabel(); }
  wxString buttonText() const { return button->GetLabel(); }
  int gaugeValue() const { return gauge->GetValue(); }
  int gaugeRange() const { return gauge->GetRange(); }

 private:
  class Listener;
  friend class Listener;
  void downloadEnded();
  void showBytes();
  void onButton(wxCommandEvent& event);
  void onCloseBox(wxCloseEvent& event);
  void onBytesTimer(wxTimerEvent& event);

  wxStaticText* addressLabel;
  wxStaticText* pathLabel;
  wxGauge* gauge;
  wxStaticText* bytesLabel;
  wxStaticText* statusLabel;
  wxButton* button;
  Listener* listener = nullptr;  // the download's, while both live
  bool finished = false;
  bool ended = false;
  bool hiddenByCloseBox = false;
  int64_t soFar = 0, total = 0;
  wxLongLong bytesShownAt = 0;  // when the byte counts were last drawn (ms)
  wxTimer bytesTimer;

  wxDECLARE_EVENT_TABLE();
};
