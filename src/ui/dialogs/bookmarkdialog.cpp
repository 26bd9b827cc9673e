/*
 * Builds the form that edits one bookmark link and turns its contents back into stored values. The
 * constructor converts the stored address to its display form and fills the controls; the handlers
 * then rewrite the boxes, and getUrl() converts back on request. setUrl ties these together: a
 * handler that puts an address of its own into the box records it there, so enteredUrl() can tell
 * it from text the user typed or pasted. Converting between relative and absolute file links also
 * needs the document's folder.
 */
#include "ui/dialogs/bookmarkdialog.h"

#include <wx/filedlg.h>

#include "core/inipropsimple.h"
#include "store/database.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/imagebutton.h"
#include "ui/dialogs/messagebox.h"
#include "ui/model/bookmarkform.h"
#include "ui/model/linktarget.h"

namespace {

ImageButton* imageButton(wxWindow* parent, int id, const wxBitmap& image, const char* tipKey) {
  auto* button = new ImageButton(parent, id, image, constantText(tipKey), nullptr);
  button->setActive(true);
  return button;
}

wxStaticText* label(wxWindow* parent, const char* key) {
  return new wxStaticText(parent, wxID_ANY, constantText(key));
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(BookmarkDialog, wxDialog)
  EVT_BUTTON(BookmarkDialog::kIdClear, BookmarkDialog::onClear)
  EVT_BUTTON(BookmarkDialog::kIdPaste, BookmarkDialog::onPaste)
  EVT_BUTTON(BookmarkDialog::kIdBrowseFile, BookmarkDialog::onBrowseFile)
  EVT_BUTTON(BookmarkDialog::kIdToggleEdit, BookmarkDialog::onToggleEdit)
  EVT_CHECKBOX(BookmarkDialog::kIdRelative, BookmarkDialog::onRelativeAddress)
  EVT_BUTTON(kIdOk, BookmarkDialog::onButton)
  EVT_BUTTON(kIdCancel, BookmarkDialog::onButton)
wxEND_EVENT_TABLE()
// clang-format on

BookmarkDialog::BookmarkDialog(wxWindow* parent, const wxString& url, const wxString& labelText,
                               bool editable, const wxString& charset, Database* document)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      document(document) {
  const wxString shown = bookmarkDisplayUrl(url);
  setUrl = shown;
  // Two columns, filled in the order of the Add calls, so each pair of calls makes one row.
  auto* grid = new wxFlexGridSizer(2, 5, 5);
  {
    // The archive lives only to the end of this block, so the toolbar images are all fetched
    // inside it.
    ImageArchive archive(toolbarArchivePath());
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    tools->Add(imageButton(this, kIdClear, archive.getBitmap("toolbar/NewDoc.png"), "url.Clear"));
    tools->Add(imageButton(this, kIdPaste, archive.getBitmap("toolbar/Paste.png"), "url.Paste"), 0, wxLEFT,
               5);
    grid->Add(tools);
    grid->Add(label(this, "bm.URLTypes"));

    grid->Add(label(this, "url.URL"), 0, wxALIGN_CENTER_VERTICAL);
    auto* address = new wxBoxSizer(wxHORIZONTAL);
    urlBox = new wxTextCtrl(this, wxID_ANY, shown, wxDefaultPosition, wxSize(220, -1), 0, wxDefaultValidator,
                            "url");
    address->Add(urlBox);
    wxBitmap browse = archive.getBitmap("toolbar/BrowseFile.png");
    if (browse.IsOk())
      address->Add(imageButton(this, kIdBrowseFile, browse, "url.File"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL,
                   2);
    grid->Add(address);

    grid->Add(imageButton(this, kIdToggleEdit, archive.getBitmap("toolbar/Edit.png"), "bm.Edit"));
  }
  relativeBox = new wxCheckBox(this, kIdRelative, constantText("url.RelAdr"));
  tickIfRelativeFileUrl(relativeBox, shown);
  grid->Add(relativeBox);

  // Fills the first column so that the edit row lands in the second.
  grid->AddSpacer(0);
  auto* editRow = new wxBoxSizer(wxHORIZONTAL);
  editableBox = new wxCheckBox(this, wxID_ANY, constantText("bm.Editbl"));
  editableBox->SetValue(editable);
  // The order must match the indexes bookmarkCharsetIndex gives: "utf8" selects 0, "cp1252"
  // selects 1.
  wxString charsets[] = {constantText("exp.CharsetUTF8"), constantText("exp.CharsetDefault")};
  charsetList = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, charsets);
  charsetList->SetSelection(bookmarkCharsetIndex(charset));
  editRow->Add(editableBox, 0, wxALIGN_CENTER_VERTICAL);
  editRow->Add(charsetList, 0, wxLEFT, 10);
  editableBox->Show(editable);
  charsetList->Show(editable);
  grid->Add(editRow);

  grid->Add(label(this, "bm.Label"), 0, wxALIGN_CENTER_VERTICAL);
  labelBox = new wxTextCtrl(this, wxID_ANY, labelText, wxDefaultPosition, wxSize(220, -1), 0,
                            wxDefaultValidator, "label");
  grid->Add(labelBox);

  // Not on screen yet: a link on the clipboard fills the address only.
  if (url.empty() && labelText.empty()) parseClipboardLink(*this, false);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(grid, 0, wxALL, 10);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  urlBox->SetFocus();
  CentreOnParent();
}

wxString BookmarkDialog::enteredUrl() const { return bookmarkEnteredUrl(urlBox->GetValue(), setUrl); }

// Call this before reading editableBox, since the tick may be taken away here.
wxString BookmarkDialog::getUrl() {
  const wxString shown = enteredUrl();
  if (!bookmarkMayBeEditable(shown)) editableBox->SetValue(false);
  return bookmarkStoredUrl(shown);
}

wxString BookmarkDialog::documentFolder() const {
  return document ? linkFolderOf(document->fileName, document->isNew) : wxString();
}

void BookmarkDialog::onClear(wxCommandEvent&) {
  urlBox->Clear();
  setUrl.clear();
  labelBox->Clear();
  urlBox->SetFocus();
}

void BookmarkDialog::onPaste(wxCommandEvent&) {
  // setUrl is left alone, so a pasted address counts as the user's own. Passing true lets the
  // link's text fill the label too.
  parseClipboardLink(*this, true);
  urlBox->SetFocus();
}

void BookmarkDialog::onBrowseFile(wxCommandEvent&) {
  wxFileDialog chooser(this, constantText("s.SelectFile"), wxString(), wxString(),
                       "Files (*.html, *.txt, *.jpg, *.png, *.gif, *.bmp, *.ico)|"
                       "*.html;*.htm;*.txt;*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.ico",
                       wxFD_OPEN);
  if (chooser.ShowModal() != wxID_OK || chooser.GetPath().empty()) return;
  // With an empty folder the link comes out absolute even when the relative box is ticked.
  BookmarkFileChoice choice =
      bookmarkFileChoice(chooser.GetPath(), documentFolder(), relativeBox->GetValue());
  urlBox->SetValue(choice.url);
  setUrl = choice.url;
  labelBox->SetValue(choice.label);
}

void BookmarkDialog::onToggleEdit(wxCommandEvent&) {
  const bool show = !editableBox->IsShown();
  editableBox->Show(show);
  charsetList->Show(show);
  Layout();
  // Hidden controls take no room in the sizer, so the window is fitted anew after each switch.
  GetSizer()->SetSizeHints(this);
}

void BookmarkDialog::onRelativeAddress(wxCommandEvent&) {
  const wxString folder = documentFolder();
  // Without a folder there is nothing to be relative to: the tick changes, the address stays.
  if (folder.empty()) return;
  // A typed or pasted standard file URL is converted as the absolute path it names.
  const wxString entered = enteredUrl();
  if (entered != urlBox->GetValue()) urlBox->SetValue(entered);
  toggleRelativeFileUrl(relativeBox->GetValue(), entered, folder, urlBox);
  setUrl = urlBox->GetValue();
}

void BookmarkDialog::onButton(wxCommandEvent& event) { onButtonEndModal(event); }
