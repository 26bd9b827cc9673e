#include "ui/dialogs/urllinkdialog.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/statline.h>

#include "core/inipropsimple.h"
#include "store/database.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/imagebutton.h"
#include "ui/dialogs/messagebox.h"
#include "ui/dialogs/selectnodedialog.h"
#include "ui/model/linkaddress.h"
#include "ui/model/linktarget.h"

std::function<wxString(wxWindow* parent)> UrlLinkDialog::testSeamChooseFolder;

namespace {

ImageButton* imageButton(wxWindow* parent, int id, ImageArchive& archive, const char* image,
                         const char* tipKey) {
  auto* button = new ImageButton(parent, id, archive.getBitmap(image), constantText(tipKey), nullptr);
  button->setActive(true);
  return button;
}

wxStaticText* label(wxWindow* parent, const char* key) {
  return new wxStaticText(parent, wxID_ANY, constantText(key));
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(UrlLinkDialog, wxDialog)
  EVT_BUTTON(UrlLinkDialog::kIdSwitch, UrlLinkDialog::onSwitch)
  EVT_BUTTON(UrlLinkDialog::kIdClear, UrlLinkDialog::onClear)
  EVT_BUTTON(UrlLinkDialog::kIdPaste, UrlLinkDialog::onPaste)
  EVT_BUTTON(UrlLinkDialog::kIdBrowseFolder, UrlLinkDialog::onBrowseFolder)
  EVT_BUTTON(UrlLinkDialog::kIdBrowseFile, UrlLinkDialog::onBrowseFile)
  EVT_BUTTON(UrlLinkDialog::kIdBrowseNode, UrlLinkDialog::onBrowseNode)
  EVT_CHECKBOX(UrlLinkDialog::kIdRelative, UrlLinkDialog::onRelativeAddress)
  EVT_BUTTON(UrlLinkDialog::kIdUnlink, UrlLinkDialog::onButton)
  EVT_BUTTON(kIdOk, UrlLinkDialog::onButton)
  EVT_BUTTON(kIdCancel, UrlLinkDialog::onButton)
wxEND_EVENT_TABLE()
// clang-format on

UrlLinkDialog::UrlLinkDialog(wxWindow* parent, const wxString& url, const wxString& anchor,
                             const wxString& shownText, Database* document, wxWindow* commandTarget)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize, 0, "dialog"),
      document(document),
      commandTarget(commandTarget),
      givenUrl(url) {
  shownAtStart = linkDisplayUrl(url);
  ImageArchive archive(toolbarArchivePath());

  topRow = new wxBoxSizer(wxHORIZONTAL);
  topRow->Add(imageButton(this, kIdSwitch, archive, "toolbar/Link.png", "url.Switch"), 0, wxLEFT, 10);
  topRow->AddStretchSpacer(1);
  topRow->Add(imageButton(this, kIdClear, archive, "toolbar/NewDoc.png", "url.Clear"), 0, wxRIGHT, 10);
  topRow->Add(imageButton(this, kIdPaste, archive, "toolbar/Paste.png", "url.Paste"), 0, wxRIGHT, 10);

  grid = new wxFlexGridSizer(2, 2, 5);
  grid->AddSpacer(0);
  grid->Add(label(this, "url.URLTypes"), 0, wxALIGN_BOTTOM);
  grid->Add(label(this, "url.URL"), 0, wxALIGN_CENTER_VERTICAL);
  urlBox = new wxTextCtrl(this, wxID_ANY, shownAtStart, wxDefaultPosition, wxSize(250, -1), 0,
                          wxDefaultValidator, "url");
  grid->Add(urlBox);
  grid->AddSpacer(0);
  auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
  relativeBox = new wxCheckBox(this, kIdRelative, constantText("url.RelAdr"));
  tickIfRelativeFileUrl(relativeBox, shownAtStart);
  fileRow->Add(relativeBox, 0, wxALIGN_CENTER_VERTICAL);
  fileRow->AddStretchSpacer(1);
  fileRow->Add(imageButton(this, kIdBrowseFolder, archive, "toolbar/BrowseFolder.png", "url.Dir"));
  fileRow->Add(imageButton(this, kIdBrowseFile, archive, "toolbar/BrowseFile.png", "url.File"), 0, wxLEFT, 2);
  fileRow->Add(imageButton(this, kIdBrowseNode, archive, "toolbar/BrowseNode.png", "url.Node"), 0, wxLEFT, 2);
  grid->Add(fileRow, 0, wxEXPAND);
  grid->Add(label(this, "url.Anchor"), 0, wxALIGN_CENTER_VERTICAL);
  anchorBox = new wxTextCtrl(this, wxID_ANY, anchor, wxDefaultPosition, wxSize(250, -1), 0,
                             wxDefaultValidator, "anchor");
  grid->Add(anchorBox);
  grid->Add(label(this, "url.Show"), 0, wxALIGN_CENTER_VERTICAL);
  shownTextBox = new wxTextCtrl(this, wxID_ANY, shownText, wxDefaultPosition, wxSize(250, -1), 0,
                                wxDefaultValidator, "text");
  shownTextBox->Enable(shownText.empty());
  grid->Add(shownTextBox);

  // Not on screen yet: a link on the clipboard fills the address only.
  if (url.empty() && shownText.empty()) parseClipboardLink(*this, false);

  auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
  auto* unlink = new wxButton(this, kIdUnlink, constantText("url.Unlink"));
  unlink->Enable(!url.empty());
  bottomRow->Add(unlink);
  bottomRow->AddStretchSpacer(1);
  auto* ok = new wxButton(this, kIdOk, constantText("b.OK"));
  ok->SetDefault();
  bottomRow->Add(ok);
  bottomRow->Add(new wxButton(this, kIdCancel, constantText("b.Cancel")), 0, wxLEFT, 5);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(topRow, 0, wxEXPAND | wxTOP, 5);
  sizer->Add(new wxStaticLine(this), 0, wxEXPAND);
  sizer->Add(grid, 0, wxALL, 10);
  sizer->Add(new wxStaticLine(this), 0, wxEXPAND);
  sizer->Add(bottomRow, 0, wxEXPAND | wxALL, 10);
  SetSizer(sizer);

  mode = !url.empty() && !anchor.empty() ? 3 : !anchor.empty() ? 2 : 1;
  wxCommandEvent show(wxEVT_BUTTON, wxID_ANY);
  onSwitch(show);
  if (parent) placeDialog(parent, this);
}

wxString UrlLinkDialog::getUrl() const {
  if (mode == 2) return wxString();
  return linkResultUrl(givenUrl, shownAtStart, urlBox->GetValue());
}

wxString UrlLinkDialog::getAnchor() const { return mode == 1 ? wxString() : anchorBox->GetValue(); }

wxString UrlLinkDialog::documentFolder() const {
  return document ? linkFolderOf(document->fileName, document->isNew) : wxString();
}

void UrlLinkDialog::makeRelativeFileUrl(wxString& path) const {
  path = linkPathOf(path, documentFolder(), relativeBox->GetValue());
}

void UrlLinkDialog::focusBox() { (mode == 2 ? anchorBox : urlBox)->SetFocus(); }

void UrlLinkDialog::onSwitch(wxCommandEvent& event) {
  if (event.GetId() == kIdSwitch) mode = mode % 3 + 1;
  for (size_t i = 0; i < 6; ++i) grid->Show(i, mode != 2);
  for (size_t i = 6; i < 8; ++i) grid->Show(i, mode != 1);
  topRow->Show(size_t(3), mode != 2);
  Layout();
  GetSizer()->SetSizeHints(this);
  focusBox();
}

void UrlLinkDialog::onClear(wxCommandEvent&) {
  if (mode != 2) urlBox->Clear();
  if (mode != 1) anchorBox->Clear();
  if (shownTextBox->IsShownOnScreen()) shownTextBox->Clear();
  focusBox();
}

void UrlLinkDialog::onPaste(wxCommandEvent&) {
  parseClipboardLink(*this, true);
  focusBox();
}

void UrlLinkDialog::onBrowseFile(wxCommandEvent&) {
  wxFileDialog chooser(this, constantText("s.SelectFile"), wxString(), wxString(), "*.*", wxFD_OPEN);
  if (chooser.ShowModal() != wxID_OK || chooser.GetPath().empty()) return;
  const wxFileName file(chooser.GetPath());
  wxString path = chooser.GetPath();
  makeRelativeFileUrl(path);
  urlBox->SetValue((isServedFileExtension(file.GetExt()) ? "/file/" : "file:///") + path);
  if (shownTextBox->IsShownOnScreen()) shownTextBox->SetValue(file.GetFullName());
}

void UrlLinkDialog::onBrowseFolder(wxCommandEvent&) {
  wxString path;
  if (testSeamChooseFolder) {
    path = testSeamChooseFolder(this);
  } else {
    wxDirDialog chooser(this, constantText("url.SelDir"), wxString());
    if (chooser.ShowModal() == wxID_OK) path = chooser.GetPath();
  }
  if (path.empty()) return;
  const wxFileName folder = wxFileName::DirName(path);
  const wxString name = folder.GetDirs().empty() ? path : folder.GetDirs().Last();
  makeRelativeFileUrl(path);
  urlBox->SetValue("file:///" + path);
  if (shownTextBox->IsShownOnScreen()) shownTextBox->SetValue(name);
}

void UrlLinkDialog::onBrowseNode(wxCommandEvent&) {
  SelectNodeDialog picker(this, document, commandTarget);
  if (picker.ShowModal() != kResultOk) return;
  const wxString id = picker.selectedId();
  if (id.empty()) return;
  urlBox->SetValue(id);
  if (shownTextBox->IsShownOnScreen()) shownTextBox->SetValue(picker.selectedNodeText());
}

void UrlLinkDialog::onRelativeAddress(wxCommandEvent&) {
  const wxString folder = documentFolder();
  if (folder.empty()) return;
  toggleRelativeFileUrl(relativeBox->GetValue(), urlBox->GetValue(), folder, urlBox);
}

void UrlLinkDialog::onButton(wxCommandEvent& event) {
  const int id = event.GetId();
  endDialogWith(this, id == kIdUnlink ? kResultUnlink : resultForButton(id));
}
