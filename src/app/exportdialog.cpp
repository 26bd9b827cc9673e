/*
 * Builds the form for an export, keeps its controls consistent with each other and runs the export
 * when OK is pressed. The controls themselves hold the choices: list indexes are read back as
 * option numbers, so the order of the entries is part of the logic. The links box is the
 * exception, as it writes straight to a global. On OK the path is made absolute, the root node is
 * looked up through the panels, and an ExportWriter gets a snapshot of the options. Its outcome
 * decides whether the dialog closes, and the caller reads the path from the text field afterwards.
 */
#include "app/exportdialog.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "core/inipropsimple.h"
#include "core/urlutil.h"
#include "html/linkify.h"
#include "tree/groupcontainer.h"
#include "tree/igetpanel.h"
#include "tree/treepanel.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/imagebutton.h"
#include "ui/dialogs/messagebox.h"

namespace {

wxStaticText* label(wxWindow* parent, const char* key) {
  return new wxStaticText(parent, wxID_ANY, constantText(key));
}

// A read-only drop-down list of the texts of `keys`, at its first entry.
wxChoice* choiceOf(wxWindow* parent, int id, std::initializer_list<const char*> keys, const char* name) {
  wxArrayString texts;
  for (const char* key : keys) texts.Add(constantText(key));
  auto* choice =
      new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, texts, 0, wxDefaultValidator, name);
  // A new wxChoice has no selection and would report -1, which exportOptions() would pass on as a
  // choice. Setting it here sends no event, so no handler runs during construction.
  choice->SetSelection(0);
  return choice;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(ExportText, wxDialog)
  EVT_CHOICE(ExportText::kIdOutput, ExportText::onOutputChanged)
  EVT_CHOICE(ExportText::kIdImageMode, ExportText::onImageModeChanged)
  EVT_CHECKBOX(ExportText::kIdMakeAbsolute, ExportText::onMakeAbsoluteClicked)
  EVT_BUTTON(kIdOk, ExportText::onOK)
  EVT_BUTTON(ExportText::kIdBrowse, ExportText::onBrowse)
wxEND_EVENT_TABLE()
// clang-format on

ExportText::ExportText(wxWindow* parent, Database* document, IGetPanel* panels)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "exportDialog"),
      document(document),
      panels(panels) {
  Bind(wxEVT_BUTTON, endModalCancel, kIdCancel);
  auto* grid = new wxFlexGridSizer(2, 5, 5);

  grid->Add(label(this, "exp.Filename"), 0, wxALIGN_CENTER_VERTICAL);
  auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
  fileNameText = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(250, -1), 0,
                                wxDefaultValidator, "fileName");
  fileRow->Add(fileNameText, 0, wxALIGN_CENTER_VERTICAL);
  {
    // The archive serves only this one bitmap, so the block ends its life as soon as the button is
    // made.
    ImageArchive archive(toolbarArchivePath());
    auto* browse = new ImageButton(this, kIdBrowse, archive.getBitmap("toolbar/BrowseFile.png"),
                                   constantText("exp.Browse"), nullptr);
    browse->setActive(true);
    fileRow->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 2);
  }
  grid->Add(fileRow);

  // The grid has two columns filled cell by cell. The spacer takes the label cell; without it this
  // list would land in the label column and shift everything after it.
  grid->AddSpacer(1);
  // afterExport() returns the bare index, so the entries must stay in the order of
  // afterShowInProgram, afterShowInBrowser, afterShowNothing.
  afterExportChoice =
      choiceOf(this, wxID_ANY, {"exp.InQuenvel", "exp.InBrowser", "exp.DontShow"}, "afterExport");
  grid->Add(afterExportChoice);

  grid->Add(label(this, "exp.Range"), 0, wxTOP | wxALIGN_CENTER_VERTICAL, 10);
  rangeChoice = choiceOf(this, wxID_ANY, {"exp.RangeGroup", "exp.RangeNode", "exp.RangeClan"}, "range");
  grid->Add(rangeChoice, 0, wxTOP, 10);

  grid->Add(label(this, "exp.Output"), 0, wxALIGN_CENTER_VERTICAL);
  outputRow = new wxBoxSizer(wxHORIZONTAL);
  outputChoice = choiceOf(this, kIdOutput, {"exp.HTML", "exp.Text"}, "output");
  navigatorChoice = choiceOf(this, kIdNavigator, {"exp.NoNavi", "exp.WithNavi"}, "navigator");
  // Exactly one of the navigator and charset lists is an item of outputRow at a time. This one
  // starts outside it, and onOutputChanged swaps the two.
  charsetChoice = choiceOf(this, wxID_ANY, {"exp.CharsetUTF8", "exp.CharsetDefault"}, "charset");
  charsetChoice->Hide();  // shown in the row in place of the navigator for text output
  outputRow->Add(outputChoice);
  outputRow->Add(navigatorChoice, 0, wxLEFT, 10);
  grid->Add(outputRow);

  grid->AddSpacer(1);
  makeAbsoluteCheck = new wxCheckBox(this, kIdMakeAbsolute, constantText("exp.MakeAbs"), wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, "makeAbsolute");
  makeAbsoluteCheck->SetValue(exportLinksAbsolute);
  grid->Add(makeAbsoluteCheck);

  grid->AddSpacer(1);
  captionCheck = new wxCheckBox(this, kIdCaption, constantText("exp.Caption"), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "caption");
  captionCheck->SetValue(true);
  grid->Add(captionCheck);

  grid->Add(label(this, "exp.Image"), 0, wxALIGN_CENTER_VERTICAL);
  auto* imageRow = new wxBoxSizer(wxHORIZONTAL);
  imageModeChoice = choiceOf(this, kIdImageMode, {"exp.SubFolder", "exp.Embed"}, "imageMode");
  imageFolderText = new wxTextCtrl(this, wxID_ANY, "images", wxDefaultPosition, wxSize(100, -1), 0,
                                   wxDefaultValidator, "imageFolder");
  imageRow->Add(imageModeChoice);
  imageRow->Add(imageFolderText, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
  grid->Add(imageRow);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(grid, 0, wxALL, 10);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  SetSizer(sizer);
  // Fits the dialog to its contents and makes that its minimum size, so it has to follow the last
  // control and precede the centring.
  sizer->SetSizeHints(this);
  Centre();
}

// Reads hidden and disabled controls too. If the navigator is switched on and the output then
// changed to text, navigatorChoice still carries 1.
ExportOptions ExportText::exportOptions() const {
  ExportOptions options;
  options.outputChoice = outputChoice->GetSelection();
  options.rangeChoice = rangeChoice->GetSelection();
  options.navigatorChoice = ExportOptions::Navigator(navigatorChoice->GetSelection());
  options.charsetChoice = charsetChoice->GetSelection();
  options.imageModeChoice = imageModeChoice->GetSelection();
  options.captionCheck = captionCheck->GetValue();
  options.imageFolderText = imageFolderText->GetValue();
  return options;
}

// The node and clan ranges give the same root; they differ only in the rangeChoice handed to the
// writer. The result is null when there is no panel to ask.
Node* ExportText::exportRoot() const {
  if (!panels) return nullptr;
  if (rangeChoice->GetSelection() == ExportOptions::rangeGroup) {
    GroupContainer* groups = panels->groupContainer();
    return groups ? groups->currentGroupNode() : nullptr;
  }
  TreePanel* tree = panels->treePanel();
  return tree ? tree->getSelectedNode() : nullptr;
}

void ExportText::onOutputChanged(wxCommandEvent& event) {
  const bool text = event.GetSelection() == ExportOptions::outputText;
  wxChoice* shown = text ? charsetChoice : navigatorChoice;
  wxChoice* hidden = text ? navigatorChoice : charsetChoice;
  if (!text) charsetChoice->SetSelection(0);  // HTML is always UTF-8
  // Detach removes the list from the sizer without destroying it, so it can come back later. It
  // returns false when the same output is picked again, as the other list is already out.
  if (outputRow->Detach(hidden)) hidden->Hide();
  // The check keeps a repeated pick from adding a window the sizer already holds.
  if (!outputRow->GetItem(shown)) outputRow->Add(shown, 0, wxLEFT, 10);
  shown->Show();
  outputRow->Layout();
  imageModeChoice->Enable(!text);
  // The mode list keeps its selection while disabled. With embedding chosen, going to text and
  // back to HTML enables the list again but leaves the folder box disabled.
  imageFolderText->Enable(!text && imageModeChoice->GetSelection() == ExportOptions::imagesInFolder);
  // The charset list may be wider than the navigator list it replaces.
  Layout();
  GetSizer()->SetSizeHints(this);
}

// The output kind needs no check, since the mode list is disabled during text output and the user
// cannot change it then.
void ExportText::onImageModeChanged(wxCommandEvent& event) {
  imageFolderText->Enable(event.GetSelection() == ExportOptions::imagesInFolder);
}

// Takes effect at the click, not at OK, so cancelling the dialog does not undo it.
void ExportText::onMakeAbsoluteClicked(wxCommandEvent& event) { exportLinksAbsolute = event.IsChecked(); }

void ExportText::onBrowse(wxCommandEvent&) {
  wxFileDialog chooser(this, constantText("s.EnterFilename"), wxString(), wxString(),
                       "Files (*.html, *.txt)|*.html;*.txt|All files (*.*)|*.*",
                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (chooser.ShowModal() != wxID_OK) return;
  if (!chooser.GetPath().empty()) fileNameText->SetValue(chooser.GetPath());
}

void ExportText::onOK(wxCommandEvent&) {
  if (fileNameText->GetValue().empty()) {
    endDialogWith(this, kResultCancel);
    return;
  }
  // A typed relative path is read against the current folder; the caller
  // shows the file by the path it reads from here.
  wxFileName chosen(fileNameText->GetValue());
  chosen.MakeAbsolute();
  const wxString title = constantText("s.Title");
  Node* root = exportRoot();
  // Unlike a failed export, a missing node closes the dialog once the message is answered.
  if (!root) {
    myMessageBox(constantText("exp.SelectNode"), title, kStyleOk | kStyleWarning, this);
    endDialogWith(this, kResultCancel);
    return;
  }
  ExportWriter writer(document, exportOptions());
  bool done;
  {
    // The inner block restores the normal cursor before a message box can appear.
    wxBusyCursor busy;
    done = writer.exportTo(chosen.GetFullPath(), root);
  }
  // Problems and success are separate: an export can finish with problems, which shows a warning
  // and still ends with OK.
  if (!writer.problems().empty())
    myMessageBox(exportProblemMessage(writer.problems()), title,
                 kStyleOk | (done ? kStyleWarning : kStyleError), this);
  // A failed export leaves the dialog as it was, every choice kept, for the
  // user to mend what the message named and try again.
  if (!done) return;
  // Must precede the end of the dialog, because chosenPath() reads this field. After a failure the
  // text stays as typed. ChangeValue, unlike SetValue, sends no text event.
  fileNameText->ChangeValue(chosen.GetFullPath());
  endDialogWith(this, kResultOk);
}

// The caller owns the returned record. For example, "/tmp/my exports/a.html" is stored as
// "/tmp/my%20exports/a.html".
OpenFileRequest* afterExportOpenRequest(const wxString& path) {
  return new OpenFileRequest(urlEncode(path), wxString(), wxString());
}
