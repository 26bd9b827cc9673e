#include "ui/dialogs/imagelinkdialog.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "core/inipropsimple.h"
#include "store/database.h"
#include "ui/controls/clickablelabel.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/imagebutton.h"
#include "ui/dialogs/linkboxes.h"
#include "ui/dialogs/messagebox.h"
#include "ui/dialogs/objectviewer.h"
#include "ui/model/linkaddress.h"
#include "ui/model/linktarget.h"

bool ImageLinkDialog::showDetails = false;

ImageLinkDialog::ClassChooser& ImageLinkDialog::classChooser() {
  static ClassChooser chooser;
  return chooser;
}

namespace {

wxStaticText* label(wxWindow* parent, const char* key) {
  return new wxStaticText(parent, wxID_ANY, constantText(key));
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(ImageLinkDialog, wxDialog)
  EVT_BUTTON(ImageLinkDialog::kIdBrowseFile, ImageLinkDialog::onBrowseFile)
  EVT_BUTTON(ImageLinkDialog::kIdChooseImported, ImageLinkDialog::onChooseImported)
  EVT_BUTTON(ImageLinkDialog::kIdMoreLess, ImageLinkDialog::onMoreLess)
  EVT_BUTTON(ImageLinkDialog::kIdChooseClass, ImageLinkDialog::onChooseClass)
  EVT_CHECKBOX(ImageLinkDialog::kIdRelative, ImageLinkDialog::onRelativeAddress)
  EVT_BUTTON(kIdOk, ImageLinkDialog::onButton)
  EVT_BUTTON(kIdCancel, ImageLinkDialog::onButton)
wxEND_EVENT_TABLE()
// clang-format on

ImageLinkDialog::ImageLinkDialog(wxWindow* parent, const ImageLinkValues& values, Database* document)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize, 0, "dialog"),
      document(document) {
  const wxString shown = imageDisplayUrl(values.url);
  const bool embedded = shown.StartsWith("data:image/");

  auto* first = new wxFlexGridSizer(2, 2, 5);
  first->AddSpacer(0);
  first->Add(label(this, "img.URLTypes"));
  first->Add(label(this, "img.URL"), 0, wxALIGN_CENTER_VERTICAL);
  auto* address = new wxBoxSizer(wxHORIZONTAL);
  urlBox =
      new wxTextCtrl(this, wxID_ANY, shown, wxDefaultPosition, wxSize(250, -1), 0, wxDefaultValidator, "url");
  address->Add(urlBox, 1);
  ImageButton* browse;
  ImageButton* imported;
  {
    ImageArchive archive(toolbarArchivePath());
    browse = new ImageButton(this, kIdBrowseFile, archive.getBitmap("toolbar/BrowseFile.png"),
                             constantText("url.File"), nullptr);
    imported = new ImageButton(this, kIdChooseImported, archive.getBitmap("toolbar/Image.png"),
                               constantText("img.Imported"), nullptr);
  }
  browse->setActive(true);
  imported->setActive(true);
  address->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 2);
  address->Add(imported, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 2);
  first->Add(address, 0, wxEXPAND);
  first->AddSpacer(0);
  relativeBox = new wxCheckBox(this, kIdRelative, constantText("url.RelAdr"));
  tickIfRelativeFileUrl(relativeBox, shown);
  first->Add(relativeBox);
  first->AddSpacer(0);
  auto* alignRow = new wxBoxSizer(wxHORIZONTAL);
  wxString aligns[] = {constantText("img.Left"), constantText("img.Right"), constantText("img.Top"),
                       constantText("img.Middle"), constantText("img.Bottom")};
  alignList = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 5, aligns);
  alignList->SetSelection(values.align >= 0 && values.align <= 4 ? values.align : 4);
  detailsLabel = new ClickableLabel(this, kIdMoreLess, wxString());
  alignRow->Add(alignList);
  alignRow->Add(detailsLabel, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 8);
  first->Add(alignRow);
  if (embedded) {
    urlBox->Enable(false);
    browse->Enable(false);
    imported->Enable(false);
  }

  auto* details = new wxFlexGridSizer(2, 2, 5);
  details->Add(new ClickableLabel(this, kIdChooseClass, constantText("img.Class")), 0,
               wxALIGN_CENTER_VERTICAL);
  classBox = new wxTextCtrl(this, wxID_ANY, values.cssClass, wxDefaultPosition, wxSize(100, -1), 0,
                            wxDefaultValidator, "class");
  details->Add(classBox);
  details->Add(label(this, "img.Size"), 0, wxALIGN_CENTER_VERTICAL);
  auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
  sizeRow->Add(label(this, "img.Width"), 0, wxALIGN_CENTER_VERTICAL);
  widthBox = new wxTextCtrl(this, wxID_ANY, values.width, wxDefaultPosition, wxSize(50, -1), 0,
                            wxDefaultValidator, "width");
  sizeRow->Add(widthBox, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
  sizeRow->Add(label(this, "img.Height"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
  heightBox = new wxTextCtrl(this, wxID_ANY, values.height, wxDefaultPosition, wxSize(50, -1), 0,
                             wxDefaultValidator, "height");
  sizeRow->Add(heightBox, 0, wxLEFT, 5);
  details->Add(sizeRow);
  details->Add(label(this, "img.Alt"), 0, wxALIGN_CENTER_VERTICAL);
  altBox = new wxTextCtrl(this, wxID_ANY, values.alt, wxDefaultPosition, wxSize(200, -1), 0,
                          wxDefaultValidator, "alt");
  details->Add(altBox);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(first, 0, wxALL, 10);
  sizer->Add(details, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  SetSizer(sizer);
  wxCommandEvent apply(wxEVT_BUTTON, wxID_ANY);
  onMoreLess(apply);
  if (parent) placeDialog(parent, this);
}

ImageLinkValues ImageLinkDialog::getValues() const {
  ImageLinkValues values;
  values.url = imageStoredUrl(urlBox->GetValue(), document ? document->serial : 0);
  values.align = alignList->GetSelection() == wxNOT_FOUND ? 4 : alignList->GetSelection();
  values.width = widthBox->GetValue();
  values.height = heightBox->GetValue();
  values.cssClass = classBox->GetValue();
  values.alt = altBox->GetValue();
  return values;
}

bool ImageLinkDialog::relativeForm() const { return isRelativeServedFileUrl(urlBox->GetValue()); }

wxString ImageLinkDialog::documentFolder() const {
  return document ? linkFolderOf(document->fileName, document->isNew) : wxString();
}

void ImageLinkDialog::onMoreLess(wxCommandEvent& event) {
  if (event.GetId() == kIdMoreLess) showDetails = !showDetails;
  detailsLabel->SetLabel(constantText(showDetails ? "img.Less" : "img.More"));
  GetSizer()->Show(size_t(1), showDetails);
  Layout();
  GetSizer()->SetSizeHints(this);
}

void ImageLinkDialog::onBrowseFile(wxCommandEvent&) {
  wxFileDialog chooser(this, constantText("s.SelectFile"), wxString(), wxString(),
                       "Files (*.jpg, *.png, *.gif, *.bmp, *.ico)|*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.ico",
                       wxFD_OPEN);
  if (chooser.ShowModal() != wxID_OK || chooser.GetPath().empty()) return;
  const wxString path = linkPathOf(chooser.GetPath(), documentFolder(), relativeBox->GetValue());
  urlBox->SetValue("/file/" + path);
  if (altBox->GetValue().empty()) altBox->SetValue(wxFileName(chooser.GetPath()).GetFullName());
}

void ImageLinkDialog::onChooseImported(wxCommandEvent&) {
  ObjectViewer viewer(this, wxDefaultPosition, wxSize(500, 250), document);
  viewer.objectsRemoving = objectsRemoving;
  if (viewer.ShowModal() != kResultOk) return;
  wxString reference, name;
  if (!viewer.getSelection(reference, name)) return;
  urlBox->SetValue(reference);
  if (altBox->GetValue().empty()) altBox->SetValue(name);
}

void ImageLinkDialog::onChooseClass(wxCommandEvent&) {
  if (!classChooser()) return;
  const ClassChoice choice = classChooser()(this, document);
  if (choice.chosen) classBox->SetValue(choice.cssClass);
  stylesChanged = stylesChanged || choice.stylesChanged;
}

void ImageLinkDialog::onRelativeAddress(wxCommandEvent&) {
  const wxString folder = documentFolder();
  if (folder.empty()) return;
  toggleRelativeFileUrl(relativeBox->GetValue(), urlBox->GetValue(), folder, urlBox);
}

void ImageLinkDialog::onButton(wxCommandEvent& event) { onButtonEndModal(event); }
