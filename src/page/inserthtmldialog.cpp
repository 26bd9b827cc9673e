/*
 * Puts one text box between the clipboard, files and a preview window. The event table sends each
 * button to its handler, and the box is the sole store of the text: handlers read or change it
 * directly, and getHtml() returns what it holds at that moment. Both pastes go through
 * replaceSelection(), while a file is appended at the end. HTML from the clipboard and the copy
 * posted to a preview pass through sanitizePastedHtml(); plain text, typed or read, enters the box
 * unfiltered.
 */
#include "page/inserthtmldialog.h"

#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/utf8text.h"
#include "html/pastefilter.h"
#include "page/model/pageedit.h"
#include "server/httpserver.h"
#include "ui/controls/clipboardreader.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/imagebutton.h"
#include "ui/dialogs/messagebox.h"
#include "ui/model/textdecode.h"

const char* const InsertHTMLDialog::templateFileName = "templates/template.html";

namespace {

ImageButton* imageButton(wxWindow* parent, int id, ImageArchive& archive, const char* image,
                         const char* tipKey) {
  auto* button = new ImageButton(parent, id, archive.getBitmap(image), constantText(tipKey), nullptr);
  button->setActive(true);
  return button;
}

// The chooser's folder and file for the template below the data folder.
void templateLocation(wxString& folder, wxString& name) {
  // Plain concatenation, so dataFolder has to end with a separator: "/d/Data/" gives the folder
  // "/d/Data/templates" and the name "template.html".
  const wxFileName file(dataFolder + InsertHTMLDialog::templateFileName);
  folder = file.GetPath();
  name = file.GetFullName();
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(InsertHTMLDialog, wxDialog)
  EVT_BUTTON(InsertHTMLDialog::kIdPreview, InsertHTMLDialog::onPreview)
  EVT_BUTTON(InsertHTMLDialog::kIdPasteText, InsertHTMLDialog::onPasteText)
  EVT_BUTTON(InsertHTMLDialog::kIdPasteHtml, InsertHTMLDialog::onPasteHtml)
  EVT_BUTTON(InsertHTMLDialog::kIdReadFile, InsertHTMLDialog::onReadFile)
  EVT_BUTTON(InsertHTMLDialog::kIdSaveFile, InsertHTMLDialog::onSaveFile)
  EVT_BUTTON(kIdOk, InsertHTMLDialog::onButton)
  EVT_BUTTON(kIdCancel, InsertHTMLDialog::onButton)
wxEND_EVENT_TABLE()
// clang-format on

InsertHTMLDialog::InsertHTMLDialog(wxWindow* parent, const wxString& html, int32_t documentSerial)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize, 0, "dialog"),
      documentSerial(documentSerial) {
  editBox = new wxTextCtrl(this, wxID_ANY, html, wxDefaultPosition, wxSize(300, 250), wxTE_MULTILINE,
                           wxDefaultValidator, "html");
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(new wxStaticText(this, wxID_ANY, constantText("htm.HTML")), 0, wxALIGN_CENTER_VERTICAL);
  top->AddStretchSpacer(1);
  {
    // The archive is needed only while the four bitmaps are fetched, so it ends with this block.
    ImageArchive archive(toolbarArchivePath());
    top->Add(imageButton(this, kIdPasteText, archive, "toolbar/PasteText.png", "htm.PasteText"), 0, wxRIGHT,
             5);
    top->Add(imageButton(this, kIdPasteHtml, archive, "toolbar/PasteHTML.png", "htm.PasteHTML"), 0, wxRIGHT,
             5);
    top->Add(imageButton(this, kIdReadFile, archive, "toolbar/BrowseFile.png", "htm.Read"), 0, wxLEFT, 5);
    top->Add(imageButton(this, kIdSaveFile, archive, "toolbar/SaveDoc.png", "htm.Save"), 0, wxLEFT, 5);
  }
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(new wxButton(this, kIdPreview, constantText("htm.Preview")));
  bottom->AddStretchSpacer(1);
  auto* ok = new wxButton(this, kIdOk, constantText("b.OK"));
  ok->SetDefault();
  bottom->Add(ok);
  bottom->Add(new wxButton(this, kIdCancel, constantText("b.Cancel")), 0, wxLEFT, 5);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(top, 0, wxEXPAND | wxALL, 5);
  sizer->Add(editBox, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  sizer->Add(bottom, 0, wxEXPAND | wxALL, 5);
  SetSizer(sizer);
  // Fits the dialog to its contents and makes that its minimum size, so it comes after everything
  // is added and before placeDialog(), which needs the final size.
  sizer->SetSizeHints(this);
  if (parent) placeDialog(parent, this);
}

// With nothing selected, from equals to and the text goes in at the caret; an empty text deletes
// the selection. The focus goes back to the box because the button press took it.
void InsertHTMLDialog::replaceSelection(const wxString& text) {
  long from = 0, to = 0;
  editBox->GetSelection(&from, &to);
  editBox->Replace(from, to, text);
  editBox->SetFocus();
}

void InsertHTMLDialog::onPreview(wxCommandEvent&) {
  // The preview shows the markup; what would run as script is left out.
  const std::string shown = sanitizePastedHtml(encodeUtf8(editBox->GetValue()), httpPort);
  // Runs on the filtered markup, so the sources it rewrites do not pass through the filter.
  const wxString html = previewImageSources(wxString::FromUTF8(shown), documentSerial);
  const wxString url =
      wxString::Format("http://localhost:%d/app/temppreview?dbid=%d", int(httpPort), int(documentSerial));
  PostData post;
  post.body = encodeUtf8(html);
  post.contentType = "text/html";
  // Each press opens another window, not modal, showing the text as it was posted; later edits in
  // the box do not reach it.
  auto* window = new WebWindow(this, 0, this, wxDefaultPosition, wxSize(500, 400), previewControl);
  window->openUrlWithPostData(url, post);
  window->Show();
}

void InsertHTMLDialog::onPasteText(wxCommandEvent&) {
  ClipboardReader reader(this);
  replaceSelection(reader.getText());
}

void InsertHTMLDialog::onPasteHtml(wxCommandEvent&) {
  std::string fragment;
  {
    ClipboardReader reader(this);
    reader.getHtmlBytes(nullptr, &fragment);
  }
  // Called for its effect on the fragment, and before the filter, which then sees what is left.
  takeSourceMarker(fragment);
  replaceSelection(decodeUtf8Lossy(sanitizePastedHtml(fragment, httpPort)));
}

void InsertHTMLDialog::onReadFile(wxCommandEvent&) {
  wxString folder, name;
  templateLocation(folder, name);
  wxFileDialog chooser(this, constantText("s.EnterFilename"), folder, name, "*.*",
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (chooser.ShowModal() != wxID_OK || chooser.GetPath().empty()) return;
  wxFile file;
  if (!file.Open(chooser.GetPath(), wxFile::read)) return;  // the toolkit has logged why
  std::string bytes;
  // Length() is -1 on failure; testing for more than 0 keeps that from becoming a huge size_t in
  // resize().
  const wxFileOffset length = file.Length();
  if (length > 0) {
    bytes.resize(size_t(length));
    // A failed or short read leaves the box unchanged, so a file is never appended in part.
    if (file.Read(bytes.data(), bytes.size()) != ssize_t(bytes.size())) return;
  }
  editBox->AppendText(decodeTextBytes(bytes));
}

void InsertHTMLDialog::onSaveFile(wxCommandEvent&) {
  wxString folder, name;
  templateLocation(folder, name);
  wxFileDialog chooser(this, constantText("s.EnterFilename"), folder, name, "*.*",
                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (chooser.ShowModal() != wxID_OK || chooser.GetPath().empty()) return;
  const std::string bytes = encodeUtf8(editBox->GetValue());
  wxFile file;
  // Without true, Create() refuses an existing file; the chooser has already asked about
  // overwriting.
  if (!file.Create(chooser.GetPath(), true)) return;
  // Close() is checked as well because some write errors surface only there. An empty box writes 0
  // of 0 bytes and counts as saved.
  if (file.Write(bytes.data(), bytes.size()) != bytes.size() || !file.Close())
    wxLogError("%s", chooser.GetPath());
}

void InsertHTMLDialog::onButton(wxCommandEvent& event) { onButtonEndModal(event); }
