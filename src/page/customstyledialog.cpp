/*
 * Lets the user pick a CSS class of the document and edit three style sheets: set 0 is the
 * document's own, 1 the master and 2 the export sheet. Edits travel from the text box into a
 * CustomStyleSet in memory, either when another selector or set is chosen or when the preview page
 * is opened, and reach storage only through saveAll on OK. The preview posts the sheet in memory
 * to the local page server, so it shows unsaved edits too. The picking dialog and the editor
 * opened from it hold separate CustomStyleSets, so the first reads the document's sheet again
 * after the second has saved it.
 */
#include "page/customstyledialog.h"

#include <mutex>

#include <wx/statline.h>

#include "core/inipropsimple.h"
#include "core/urlutil.h"
#include "core/utf8text.h"
#include "store/database.h"
#include "store/documentlock.h"
#include "store/node.h"
#include "ui/controls/toolbarart.h"
#include "ui/dialogs/messagebox.h"
#include "webcontrol/webcontrol.h"

namespace {

constexpr int classListWidth = 150, classListHeight = 200;
constexpr int previewWidth = 420, previewHeight = 260;

}  // namespace

// ---------------------------------------------------------------- the document's sheet

bool DatabaseStyleSource::isOpen() {
  // The answer holds only while the lock does, so readStyles and writeStyles test again under
  // their own lock instead of relying on an earlier call.
  DocumentStoreGuard lock;
  return document && document->isOpen();
}

// A closed document or one without a style node counts as an empty sheet and gives true; false is
// kept for a node whose body could not be read, so that the caller can tell "no styles" from
// "styles unknown".
bool DatabaseStyleSource::readStyles(wxString& text) {
  text.clear();
  DocumentStoreGuard lock;
  if (!document || !document->isOpen()) return true;
  Node* node = document->getStyleNode();
  if (!node) return true;
  text = node->bodyText();
  return !node->bodyUnreadable;
}

// Without an open document or a style node the text is dropped silently; the caller gets no sign
// of it.
void DatabaseStyleSource::writeStyles(const wxString& text) {
  DocumentStoreGuard lock;
  if (!document || !document->isOpen()) return;
  if (Node* node = document->getStyleNode()) node->setBodyText(text);
}

// ---------------------------------------------------------------- StyleEditPreviewPanel

StyleEditPreviewPanel::ControlFactory StyleEditPreviewPanel::testSeamBrowserFactory;

StyleEditPreviewPanel::StyleEditPreviewPanel(wxWindow* parent, bool readOnly, CustomStyleSet* styles)
    : wxAuiNotebook(parent, notebookId, wxDefaultPosition, wxSize(previewWidth, previewHeight), wxAUI_NB_TOP),
      styles(styles) {
  // The order of the two AddPage calls below matters: setStyle and onPageChanging know the preview
  // as page 1.
  SetArtProvider(new TabArt(*wxWHITE));
  declarationsBox = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxHSCROLL | (readOnly ? wxTE_READONLY : 0));
  if (readOnly) declarationsBox->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  browser =
      testSeamBrowserFactory ? testSeamBrowserFactory(this, browserId) : new WebControl(this, browserId);
  AddPage(declarationsBox, constantText("sty.Styles"), true);
  AddPage(browser->GetWindow(), constantText("htm.Preview"), false);
  // Bound after both pages are in place, so page events sent while they are added do not reach the
  // handler.
  Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &StyleEditPreviewPanel::onPageChanging, this, notebookId);
}

// Replaces the text without looking at unsaved edits, so callers commit those first. The preview
// is loaded only while its page is in front; otherwise onPageChanging does it later. An empty name
// leaves the browser as it is, which lets showSet put its help text in the box.
void StyleEditPreviewPanel::setStyle(const wxString& name, const wxString& text) {
  styleName = name;
  declarationsBox->ChangeValue(text);
  if (GetSelection() == 1 && !name.empty()) refreshPreview();
}

// Unlike setStyle with an empty name, this also blanks the browser, whichever page is in front.
void StyleEditPreviewPanel::clearStyle() {
  styleName.clear();
  declarationsBox->ChangeValue(wxString());
  refreshPreview();
}

void StyleEditPreviewPanel::onPageChanging(wxAuiNotebookEvent& event) {
  event.Skip();
  // Only a move from the declarations to the preview counts: going back to page 0 has nothing to
  // render.
  if (event.GetSelection() != 1 || event.GetOldSelection() == 1) return;
  // Edits of the shown selector go into the sheet first, so that the preview shows them.
  if (declarationsBox->IsModified() && !styleName.empty()) {
    styles->setDeclarations(setIndex, styleName, declarationsBox->GetValue());
    // Marks the text as stored, so that the panel's commitEdits does not write the same edit a
    // second time.
    declarationsBox->DiscardEdits();
  }
  refreshPreview();
}

void StyleEditPreviewPanel::refreshPreview() {
  if (styleName.empty()) {
    browser->OpenURI("about:blank");
    return;
  }
  // The whole sheet is sent, not just the shown selector's declarations; the address names the
  // selector to show.
  PostData post{encodeUtf8(writeCustomStyles(*styles, setIndex)), "text/plain"};
  browser->OpenURI(stylePreviewUrl(serverBaseUrl, styleName), 0, &post);
}

// ---------------------------------------------------------------- CustomStylePanel

// clang-format off
wxBEGIN_EVENT_TABLE(CustomStylePanel, wxPanel)
  EVT_LISTBOX(CustomStylePanel::selectorListId, CustomStylePanel::onSelectorSelected)
  EVT_BUTTON(CustomStylePanel::addId, CustomStylePanel::onAddClicked)
  EVT_BUTTON(CustomStylePanel::deleteId, CustomStylePanel::onDelete)
  EVT_BUTTON(CustomStylePanel::addConfirmId, CustomStylePanel::onAddConfirmed)
  EVT_BUTTON(CustomStylePanel::addCancelId, CustomStylePanel::onAddCancelled)
  EVT_TEXT_ENTER(CustomStylePanel::entryId, CustomStylePanel::onAddConfirmed)
  EVT_CHOICE(CustomStylePanel::setChooserId, CustomStylePanel::onSetChanged)
wxEND_EVENT_TABLE()
// clang-format on

CustomStylePanel::CustomStylePanel(wxWindow* parent, Database* document)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      source(document) {
  styles = std::make_unique<CustomStyleSet>(&source);
  // Settled once here: the chooser's entries and the offset in onSetChanged both depend on it, so
  // it must not change while the panel lives.
  hasDocumentSet = source.isOpen();
  currentSet = hasDocumentSet ? 0 : 1;

  buttonRow = new wxPanel(this, wxID_ANY);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(buttonRow, addId, constantText("sty.Add")), 0, wxRIGHT, 5);
  buttons->Add(new wxButton(buttonRow, deleteId, constantText("sty.Delete")), 0, wxRIGHT, 10);
  setChooser = new wxChoice(buttonRow, setChooserId);
  if (hasDocumentSet) setChooser->Append(constantText("sty.StylesWithin"));
  setChooser->Append(constantText("sty.StyleMaster"));
  setChooser->Append(constantText("sty.StyleExport"));
  // Entry 0 is the document's set if there is one and the master otherwise, which matches
  // currentSet in both cases.
  setChooser->SetSelection(0);
  buttons->Add(setChooser, 1, wxALIGN_CENTER_VERTICAL);
  buttonRow->SetSizer(buttons);

  entryRow = new wxPanel(this, wxID_ANY);
  auto* entry = new wxBoxSizer(wxHORIZONTAL);
  entryField = new wxTextCtrl(entryRow, entryId, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER | wxTE_NOHIDESEL);
  entry->Add(entryField, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
  entry->Add(new wxButton(entryRow, addConfirmId, constantText("sty.Add")), 0, wxRIGHT, 5);
  entry->Add(new wxButton(entryRow, addCancelId, constantText("b.Cancel")), 0);
  entryRow->SetSizer(entry);
  // The entry row takes the place of the button row while a selector is typed; showEntryRow swaps
  // them.
  entryRow->Hide();

  auto* listColumn = new wxBoxSizer(wxVERTICAL);
  listColumn->Add(new wxStaticText(this, wxID_ANY, constantText("sty.Selector")), 0, wxBOTTOM, 3);
  selectorList = new wxListBox(this, selectorListId, wxDefaultPosition,
                               wxSize(classListWidth, classListHeight), 0, nullptr, wxLB_SINGLE | wxLB_SORT);
  listColumn->Add(selectorList, 1, wxEXPAND);
  preview = new StyleEditPreviewPanel(this, false, styles.get());
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(listColumn, 0, wxEXPAND | wxRIGHT, 5);
  body->Add(preview, 1, wxEXPAND);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(buttonRow, 0, wxEXPAND | wxALL, 5);
  sizer->Add(entryRow, 0, wxEXPAND | wxALL, 5);
  sizer->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  SetSizer(sizer);
  // Comes last because it fills the list and the preview, which must both exist by now.
  showSet(currentSet);
}

CustomStylePanel::~CustomStylePanel() = default;

// Discards what the declarations box holds, so pending edits must be committed before the call. No
// selector is chosen afterwards: the box shows help text, and with editingSelector false anything
// typed over it is never stored.
void CustomStylePanel::showSet(int i) {
  styles->load(i);
  selectorList->Clear();
  for (const auto& entry : styles->sheet(i)) selectorList->Append(entry.first);
  preview->setStyle(wxString(), constantText("sty.DeclarationsHelp"));
  // Has to stay equal to currentSet: the preview stores edits under setIndex and commitEdits under
  // currentSet, and both mean the same sheet.
  preview->setIndex = i;
  editingSelector = false;
}

// Stores the box's text under currentSet and currentSelector, so it must run before either of them
// changes; otherwise one selector's declarations would land under another. Edits the preview page
// has already stored are no longer marked as modified and are skipped.
void CustomStylePanel::commitEdits() {
  if (!preview->declarationsBox->IsModified()) return;
  if (editingSelector) styles->setDeclarations(currentSet, currentSelector, preview->getText());
  preview->declarationsBox->DiscardEdits();
}

void CustomStylePanel::onSelectorSelected(wxCommandEvent&) {
  commitEdits();
  currentSelector = selectorList->GetStringSelection();
  editingSelector = true;
  preview->setStyle(currentSelector, styles->declarationsText(currentSet, currentSelector));
  preview->declarationsBox->DiscardEdits();
}

void CustomStylePanel::onSetChanged(wxCommandEvent&) {
  commitEdits();
  // Turns the chooser's entry into a set number. Without a document the list starts at the master,
  // so its second entry gives 1 + 1 = 2, the export sheet.
  currentSet = setChooser->GetSelection() + (hasDocumentSet ? 0 : 1);
  preview->clearStyle();
  showSet(currentSet);
}

void CustomStylePanel::showEntryRow(bool show) {
  buttonRow->Show(!show);
  entryRow->Show(show);
  // A sizer gives hidden windows no room, so the row just shown needs a new layout to get its
  // place.
  Layout();
}

void CustomStylePanel::onAddClicked(wxCommandEvent&) {
  showEntryRow(true);
  entryField->ChangeValue(constantText("sty.EnterSelector"));
  // The prompt is selected, so the first key typed replaces it.
  entryField->SelectAll();
  entryField->SetFocus();
}

// Serves both the Add button and Return in the field. An empty field only closes the row and
// leaves the current selector and its edits alone.
void CustomStylePanel::onAddConfirmed(wxCommandEvent&) {
  const wxString selector = entryField->GetValue();
  if (!selector.empty()) {
    commitEdits();
    if (styles->addSelector(currentSet, selector)) {
      // The list is sorted, so the new entry may land anywhere; Append returns the position it
      // took.
      selectorList->SetSelection(selectorList->Append(selector));
      preview->setStyle(selector, wxString());
    } else if (selectorList->SetStringSelection(selector)) {
      // A selector the sheet has already: it is shown as if chosen in the list.
      preview->setStyle(selector, styles->declarationsText(currentSet, selector));
    }
    entryField->ChangeValue(wxString());
    currentSelector = selector;
    editingSelector = true;
  }
  showEntryRow(false);
  // The field that had the focus is hidden now, so the focus goes back to the button that opened
  // it.
  if (wxWindow* add = buttonRow->FindWindow(addId)) add->SetFocus();
}

void CustomStylePanel::onAddCancelled(wxCommandEvent&) { showEntryRow(false); }

// Pending edits are not committed, as they belong to the selector being removed. Clearing the
// preview's name and editingSelector keeps a later page change or commitEdits from writing it back
// into the sheet.
void CustomStylePanel::onDelete(wxCommandEvent&) {
  const int selected = selectorList->GetSelection();
  if (selected == wxNOT_FOUND) return;
  styles->removeSelector(currentSet, selectorList->GetString(selected));
  selectorList->Delete(selected);
  preview->clearStyle();
  editingSelector = false;
}

// Returns a bit for each set that was modified and saved successfully: 1 for the document, 2 for
// the master, 4 for the export sheet. Saving the document's and the export sheet gives 1 | 4 = 5.
// The commit comes first because the last selector's edits may still be only in the box.
int CustomStylePanel::saveAll() {
  commitEdits();
  int saved = 0;
  for (int i = 0; i < 3; ++i)
    if (styles->isModified(i) && styles->save(i)) saved |= 1 << i;
  return saved;
}

// ---------------------------------------------------------------- CustomStyleEditDialog

// clang-format off
wxBEGIN_EVENT_TABLE(CustomStyleEditDialog, wxDialog)
  EVT_BUTTON(kIdOk, CustomStyleEditDialog::onOk)
  EVT_BUTTON(kIdCancel, CustomStyleEditDialog::onCancel)
wxEND_EVENT_TABLE()
// clang-format on

CustomStyleEditDialog::CustomStyleEditDialog(wxWindow* parent, Database* document)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  panel = new CustomStylePanel(this, document);
  sizer->Add(panel, 1, wxEXPAND);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  CentreOnParent(wxBOTH);
}

// Also used by the caller after ShowModal has returned, while the dialog object and its list still
// exist.
wxString CustomStyleEditDialog::getSelectedSelector() const {
  return panel->selectorList->GetStringSelection();
}

void CustomStyleEditDialog::onCancel(wxCommandEvent& event) { onButtonEndModal(event); }

void CustomStyleEditDialog::onOk(wxCommandEvent&) {
  // Only bit 0 counts here: the flag tells the opening dialog that the document's sheet was saved,
  // while OK alone may mean that nothing had changed.
  if (panel->saveAll() & 1) documentStylesChanged = true;
  endDialogWith(this, kResultOk);
}

// ---------------------------------------------------------------- CustomStyleDialog

// clang-format off
wxBEGIN_EVENT_TABLE(CustomStyleDialog, wxDialog)
  EVT_LISTBOX(CustomStyleDialog::classListId, CustomStyleDialog::onClassSelected)
  EVT_LISTBOX_DCLICK(CustomStyleDialog::classListId, CustomStyleDialog::onClassActivated)
  EVT_BUTTON(CustomStyleDialog::editId, CustomStyleDialog::onEdit)
  EVT_BUTTON(kIdOk, CustomStyleDialog::onButton)
  EVT_BUTTON(kIdCancel, CustomStyleDialog::onButton)
wxEND_EVENT_TABLE()
// clang-format on

CustomStyleDialog::CustomStyleDialog(wxWindow* parent, Database* document)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize, 0, "dialog"),
      database(document),
      source(document) {
  styles = std::make_unique<CustomStyleSet>(&source);
  styles->load(0);
  classList = new wxListBox(this, classListId, wxDefaultPosition, wxSize(classListWidth, classListHeight), 0,
                            nullptr, wxLB_SINGLE | wxLB_SORT);
  fillClasses();
  preview = new StyleEditPreviewPanel(this, true, styles.get());
  // With the preview in front, setStyle renders each class as soon as it is chosen.
  preview->SetSelection(1);

  auto* listColumn = new wxBoxSizer(wxVERTICAL);
  listColumn->Add(new wxStaticText(this, wxID_ANY, constantText("sty.Class")), 0, wxBOTTOM, 3);
  listColumn->Add(classList, 1, wxEXPAND);
  listColumn->Add(new wxButton(this, editId, constantText("sty.Edit")), 0, wxTOP, 5);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(listColumn, 0, wxEXPAND | wxRIGHT, 5);
  body->Add(preview, 1, wxEXPAND);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(body, 1, wxEXPAND | wxALL, 10);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  // Over another dialog, or without a parent, the window is centred; over any other window
  // placeDialog decides the position.
  if (!parent || parent->GetName() == "dialog")
    CentreOnParent(wxBOTH);
  else
    placeDialog(parent, this);
}

CustomStyleDialog::~CustomStyleDialog() = default;

void CustomStyleDialog::fillClasses() {
  classList->Clear();
  for (const wxString& selector : styles->classSelectors(0)) classList->Append(selector);
}

// Gives the bare class name: ".note:hover" loses its first character and everything from the colon
// on, leaving "note". Without a selection the result is empty.
wxString CustomStyleDialog::getSelectedClass() const {
  const wxString selected = classList->GetStringSelection();
  return selected.empty() ? wxString() : selected.Mid(1).BeforeFirst(':');
}

void CustomStyleDialog::onClassSelected(wxCommandEvent&) {
  const wxString selector = classList->GetStringSelection();
  preview->setStyle(selector, styles->declarationsText(0, selector));
}

void CustomStyleDialog::onButton(wxCommandEvent& event) { onButtonEndModal(event); }

void CustomStyleDialog::onClassActivated(wxCommandEvent&) { endDialogWith(this, kResultOk); }

void CustomStyleDialog::onEdit(wxCommandEvent&) {
  CustomStyleEditDialog editor(this, database);
  // Changes to the master or export sheet alone need no refresh, since this dialog shows only set
  // 0.
  if (editor.ShowModal() != kResultOk || !editor.documentStylesChanged) return;
  // The editor saved through its own CustomStyleSet, so the copy held here is out of date and is
  // dropped before the sheet is read again.
  styles->clear(0);
  styles->load(0);
  fillClasses();
  const wxString selected = editor.getSelectedSelector();
  // Refilling the list lost its selection. The editor's selector is taken over only if the list
  // has it; one that is no class, or that stands in another set only, may be missing here.
  if (!selected.empty() && classList->SetStringSelection(selected))
    preview->setStyle(selected, styles->declarationsText(0, selected));
  // Nothing here resets this, so it still tells of the saved sheet when the dialog is then
  // cancelled.
  stylesEdited = true;
}
