/*
 * Moves preference values between the controls of a notebook dialog and their stores, and runs two
 * small text editors for lists. While the dialog is open, edits live in the page controls, their
 * changed flags and the panels' list copies. On OK each save step gathers its page, hands the
 * values to Prefs, and carries out what follows: broadcasts, the autosave timer, engine
 * preferences. Change bits gather in the mask, which the opener can query after the dialog ends.
 * The stores are shared globals or the document's database, and a step whose store is absent does
 * nothing.
 */
#include "app/preferencesdialog.h"

#include <algorithm>
#include <optional>

#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/dir.h>
#include <wx/fontdlg.h>

#include "app/model/preferences.h"
#include "core/inipropsimple.h"
#include "core/recentlist.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/settings.h"
#include "ui/controls/clickablelabel.h"
#include "ui/dialogs/messagebox.h"
#include "ui/dialogs/userpwddialogs.h"
#include "webcontrol/webengine.h"

namespace {

wxString text(const char* key) { return constantText(key); }

// Alpha is dropped; the stored colour has only the three channels.
RgbColour toRgb(const wxColour& c) { return RgbColour(c.Red(), c.Green(), c.Blue()); }

// The shown value of a number field: the stored one while the field shows what it showed at first.
long limitValue(const wxSpinCtrl* field, long stored, int shown) {
  // With 5000 stored and a field that could show no more than 999, leaving 999 keeps 5000, while
  // entering 20 gives 20. A value changed and then set back to the shown number also counts as
  // untouched.
  return field->GetValue() == shown ? stored : field->GetValue();
}

}  // namespace

// ---------------------------------------------------------------- the dialog

// clang-format off
wxBEGIN_EVENT_TABLE(PreferencesDialog, wxDialog)
  EVT_BUTTON(kIdOk, PreferencesDialog::onOk)
  EVT_BUTTON(kIdCancel, PreferencesDialog::onCancel)
  EVT_CLOSE(PreferencesDialog::onClose)
wxEND_EVENT_TABLE()
// clang-format on

PreferencesDialog::PreferencesDialog(wxWindow* parent, Database* db)
    : wxDialog(parent, wxID_ANY, text("s.Title"), wxDefaultPosition, wxSize(450, 450),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->AddSpacer(5);
  auto* book =
      new wxNotebook(this, kIdPrefsNotebook, wxDefaultPosition, wxDefaultSize, wxNB_TOP | wxBORDER_NONE);
  // The pages are children of the notebook, so wxWidgets destroys them with it; the pointers kept
  // here are for reading the controls and must not be deleted.
  settingsPage = new UserSettingsPanel(book);
  // The database may be null when no document is open; saveDefaultsPage then stores nothing.
  defaultsPage = new DefaultsPanel(book, db);
  webPage = new WebPanel(book);
  networkPage = new NetworkPanel(book);
  book->AddPage(settingsPage, text("pref.Settings"), true);
  book->AddPage(defaultsPage, text("pref.Defaults"));
  book->AddPage(webPage, text("pref.Web"));
  book->AddPage(networkPage, text("pref.Network"));
  sizer->Add(book, 1, wxEXPAND | wxBOTTOM, 5);
  createButtonRow(this, sizer, kStyleOk | kStyleCancel | kStyleNoLine);
  SetSizer(sizer);
  // At least the dialog's own size; larger when the pages need it (their
  // size is the client area's: the window's frame comes on top).
  const wxSize fit = sizer->ComputeFittingWindowSize(this);
  SetSize(wxSize(std::max(450, fit.x), std::max(450, fit.y)));
  CentreOnParent();
}

// Every store step runs before the dialog ends, so the mask is complete by the time the modal call
// returns to the opener. A new page needs its own step here, ahead of endDialogWith.
void PreferencesDialog::onOk(wxCommandEvent&) {
  saveSettingsPage();
  saveFavourites();
  saveSearchLists();
  saveDefaultsPage();
  saveWebPage();
  saveNetworkPage();
  endDialogWith(this, kResultOk);
}

void PreferencesDialog::onCancel(wxCommandEvent&) { endDialogWith(this, kResultCancel); }

// The close box takes the same way out as Cancel, so the opener sees one result code for both.
void PreferencesDialog::onClose(wxCloseEvent&) { endDialogWith(this, kResultCancel); }

// Reads the whole page into one value set, lets Prefs compare and store it, then acts on the
// outcome it returns. The running program is brought in line here, because Prefs gets only the
// settings and the values.
void PreferencesDialog::saveSettingsPage() {
  if (!settingsIni) return;
  UserSettingsPanel* p = settingsPage;
  Prefs::SettingsValues v;
  v.autosave = p->autosaveCheck->GetValue();
  v.autosaveMinutes = p->autosaveMinutes->GetValue();
  v.saveWinStates = p->saveWinStatesCheck->GetValue();
  v.autoSaveOnExit = p->autoSaveOnExitCheck->GetValue();
  v.saveExternal = p->saveExternalCheck->GetValue();
  v.quick = p->quickCheck->GetValue();
  // One button of each radio pair is enough: jpg false means bmp, and import false means link.
  v.jpg = p->jpgRadio->GetValue();
  v.import = p->importRadio->GetValue();
  // The index ties each field to its stored and shown values: 0 text history, 1 recent files, 2
  // search count, 3 web history. The panel must fill both arrays in this same order.
  v.maxTextHistory = limitValue(p->maxTextHistory, p->storedLimits[0], p->shownLimits[0]);
  v.maxRecent = limitValue(p->maxRecent, p->storedLimits[1], p->shownLimits[1]);
  v.maxSearchCount = limitValue(p->maxSearchCount, p->storedLimits[2], p->shownLimits[2]);
  v.webHistory = limitValue(p->webHistory, p->storedLimits[3], p->shownLimits[3]);
  // Must be read before storeSettingsPage overwrites the key; afterwards a shrinking list could no
  // longer be told from a growing one. Going from 5 to 2 sends the broadcast below, going from 2
  // to 5 does not.
  const long oldRecentMax = settingsIni->getInt("maxrecent");
  const Prefs::SettingsOutcome out = Prefs::storeSettingsPage(*settingsIni, v);
  mask |= out.mask;
  if (out.broadcastTextHistory && docManager) docManager->broadcast1431();
  if (out.recentMax) {
    if (recentFiles) recentFiles->setMax(*out.recentMax);
    // A shorter list: every window drops the recent-file entries past its end.
    if (*out.recentMax < oldRecentMax && docManager) docManager->broadcast1428();
  }
  // Stopping comes first in both cases: unticking the box has to end a running timer, and a
  // changed number of minutes takes effect only on a fresh start. Ticked with 7 minutes, the timer
  // runs at 420000 ms.
  if (out.restartAutosave && docManager) {
    docManager->stop();
    if (v.autosave) docManager->startAutosave(1, v.autosaveMinutes);
  }
}

// Replaces the shared list as a whole, in the order of the edited lines, so removed and reordered
// entries need no separate handling. Without an edit neither the list nor the mask is touched.
void PreferencesDialog::saveFavourites() {
  if (!settingsPage->favouritesChanged || !favouriteFiles) return;
  favouriteFiles->clear();
  for (const wxString& entry : settingsPage->favourites) favouriteFiles->append(entry);
  if (docManager) docManager->broadcast1427();
  mask |= Prefs::favouritesChanged;
}

// Both lists are written only if their editor reported an edit. Neither sets a mask bit; open
// windows learn of new web search engines from the broadcast alone.
void PreferencesDialog::saveSearchLists() {
  if (!settingsIni) return;
  if (settingsPage->webSearchEnginesChanged) {
    // Numbering starts at 1, so two entries become webSearch1 and webSearch2.
    Prefs::writeIniList(*settingsIni, "webSearch", 1, settingsPage->webSearchEngines);
    if (docManager) docManager->broadcast1430();
  }
  // With 0 the first entry goes to the bare key and the second to number 2, so there is no
  // searchtext1. The lines "A,X" and "B,Y" end up as searchtext=X and searchtext2=B,Y.
  if (settingsPage->searchTextsChanged)
    Prefs::writeIniList(*settingsIni, "searchtext", 0, settingsPage->searchTexts);
}

// Passes on just the fonts and colours that were picked. An empty optional means untouched, so a
// default that was merely displayed does not become an explicit setting of the document. The
// compress box has no such flag and is always passed.
void PreferencesDialog::saveDefaultsPage() {
  DefaultsPanel* p = defaultsPage;
  if (!p->db || !p->IsEnabled()) return;
  Prefs::DefaultsValues v;
  v.compress = p->compressCheck->GetValue();
  // Weights above bold also count as bold, since the stored choice has a single flag for it. A
  // slanted style that is not italic counts as upright.
  auto font = [](FontBox* box) -> std::optional<Prefs::FontChoice> {
    if (!box->changed) return std::nullopt;
    const wxFont f = box->font();
    return Prefs::FontChoice{f.GetFaceName(), f.GetPointSize(), f.GetStyle() == wxFONTSTYLE_ITALIC,
                             f.GetWeight() >= wxFONTWEIGHT_BOLD, f.GetUnderlined()};
  };
  auto colour = [](ColourBox* box) -> std::optional<RgbColour> {
    if (!box->changed) return std::nullopt;
    return toRgb(box->colour());
  };
  v.contentsFont = font(p->contentsFont);
  v.treeFont = font(p->treeFont);
  v.groupsFont = font(p->groupsFont);
  v.contentsText = colour(p->contentsText);
  v.contentsBack = colour(p->contentsBack);
  v.treeText = colour(p->treeText);
  v.treeBack = colour(p->treeBack);
  v.groupText = colour(p->groupText);
  v.groupBack = colour(p->groupBack);
  v.groupSelText = colour(p->groupSelText);
  v.groupSelBack = colour(p->groupSelBack);
  // The height of a line in the new groups font, in pixels, goes along so the stored group size
  // can follow the font. It has to be measured here because it needs a window's device context; it
  // stays 0 when the font was not changed.
  int charHeight = 0;
  if (v.groupsFont) {
    wxClientDC dc(this);
    dc.SetFont(p->groupsFont->font());
    charHeight = dc.GetCharHeight();
  }
  mask |= Prefs::storeDefaultsPage(p->db, v, charHeight);
}

// Storing writes the settings file's values and yields the matching engine preferences, which are
// then set on the engine directly. They add nothing to the mask.
void PreferencesDialog::saveWebPage() {
  if (!settingsIni) return;
  WebPanel* p = webPage;
  Prefs::WebValues v;
  v.acceptLanguages = p->acceptLanguages->GetValue();
  v.detectorSelection = p->detector->GetSelection();
  v.charsetDefault = p->charsetDefault->GetValue();
  v.spellCheck = p->spellCheck->GetValue();
  // With no dictionary selected an empty name is passed.
  v.dictionary =
      p->dictionary->GetSelection() == wxNOT_FOUND ? wxString() : p->dictionary->GetStringSelection();
  v.cookieSelection = p->cookie->GetSelection();
  v.lifetimeSelection = p->lifetimePolicy->GetSelection();
  v.lifetimeDays = int(limitValue(p->lifetimeDays, p->storedDays, p->shownDays));
  for (const Prefs::EnginePref& pref : Prefs::storeWebPage(*settingsIni, v)) {
    // The engine has separate setters for numbers and strings, so each preference says which of
    // its two values counts.
    if (pref.isInt)
      WebEngine::SetIntPref(pref.name.c_str(), pref.number);
    else
      WebEngine::SetStringPref(pref.name.c_str(), pref.text);
  }
}

// Builds eleven texts, the proxy type followed by the ten fields. Prefs matches them to keys by
// position, so the order of the fields array must not change on its own.
void PreferencesDialog::saveNetworkPage() {
  if (!settingsIni) return;
  NetworkPanel* p = networkPage;
  std::vector<wxString> texts;
  // The type is a number in text form: 0 none, 1 manual, 2 configuration address, 4 automatic
  // detection. Should no button be set, it falls back to 0, no proxy.
  texts.push_back(p->noProxy->GetValue()       ? "0"
                  : p->manualProxy->GetValue() ? "1"
                  : p->configUrl->GetValue()   ? "2"
                  : p->autoDetect->GetValue()  ? "4"
                                               : "0");
  for (wxTextCtrl* field : p->fields) texts.push_back(field->GetValue());
  Prefs::storeNetworkPage(*settingsIni, texts);
}

// ---------------------------------------------------------------- list dialogs

// clang-format off
wxBEGIN_EVENT_TABLE(FavouriteFilesDialog, wxDialog)
  EVT_BUTTON(kIdAddFile, FavouriteFilesDialog::onAddFile)
wxEND_EVENT_TABLE()
// clang-format on

namespace {
constexpr long listDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER;
}

FavouriteFilesDialog::FavouriteFilesDialog(wxWindow* parent, const std::vector<wxString>& list,
                                           const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, text("pref.Favourite"), position, size, listDialogStyle) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxButton(this, kIdAddFile, text("pref.AddFile")), 0, wxALL, 5);
  sizer->Add(new wxStaticText(this, wxID_ANY, text("pref.FavouriteMsg")), 0, wxLEFT | wxRIGHT, 5);
  field = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL);
  sizer->Add(field, 1, wxEXPAND);
  sizer->Add(new wxButton(this, kIdCancel, text("pref.Close")), 0, wxALL | wxALIGN_RIGHT, 5);
  SetSizer(sizer);
  wxString value;
  for (const wxString& entry : list) value += entry + "\n";
  field->ChangeValue(value);
  // Clears the modified flag after filling, so that takeList answers true only for later edits.
  field->DiscardEdits();
  // The Close button carries the cancel id, yet both it and the close box end with OK: this editor
  // has no way to discard, and the caller decides by takeList.
  Bind(wxEVT_BUTTON, &endModalOk, kIdCancel);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { endDialogWith(this, kResultOk); });
  CentreOnParent();
}

void FavouriteFilesDialog::onAddFile(wxCommandEvent&) {
  wxFileDialog chooser(this, text("s.SelectFile"), wxEmptyString, wxEmptyString,
                       "Quenvel files (*.vesk, r7db)|*.vesk;*.r7db|All files (*.*)|*.*",
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (chooser.ShowModal() != wxID_OK || chooser.GetPath().empty()) return;
  field->SetInsertionPointEnd();
  field->WriteText(chooser.GetPath() + "\n");
  // Text written by the program does not reliably count as an edit, and without the flag takeList
  // would ignore the added file.
  field->MarkDirty();
}

// Reads the text control, so call it after the modal loop has ended but while the dialog still
// exists.
bool FavouriteFilesDialog::takeList(std::vector<wxString>& list) {
  if (!field->IsModified()) return false;
  list = Prefs::favouritesOfLines(Prefs::textLines(field->GetValue()));
  return true;
}

SearchEngineDialog::SearchEngineDialog(wxWindow* parent, const wxString& caption, const wxString& note,
                                       const std::vector<wxString>& entries, const wxPoint& position,
                                       const wxSize& size)
    : wxDialog(parent, wxID_ANY, caption, position, size, listDialogStyle) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, text("pref.SchNote")), 0, wxALL | wxALIGN_RIGHT, 5);
  sizer->Add(new wxStaticText(this, wxID_ANY, note), 0, wxLEFT | wxRIGHT, 5);
  // On Windows a plain text control shows one colour only; the rich style is what lets names and
  // addresses differ.
  field = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_RICH2 | wxTE_DONTWRAP | wxHSCROLL);
  sizer->Add(field, 1, wxEXPAND);
  sizer->Add(new wxButton(this, kIdCancel, text("pref.Close")), 0, wxALL | wxALIGN_RIGHT, 5);
  SetSizer(sizer);
  for (const wxString& entry : entries) {
    const auto [name, address] = Prefs::searchEntryParts(entry);
    // The default style affects text appended afterwards, so it is switched before each part.
    field->SetDefaultStyle(wxTextAttr(wxColour(255, 0, 0)));
    field->AppendText(name);
    field->SetDefaultStyle(wxTextAttr(*wxBLACK));
    field->AppendText(", " + address + "\n");
  }
  field->DiscardEdits();
  // Appending leaves the caret at the end; this brings a long list back to its first line.
  field->SetInsertionPoint(0);
  field->ShowPosition(0);
  field->SetFocus();
  Bind(wxEVT_BUTTON, &endModalOk, kIdCancel);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { endDialogWith(this, kResultOk); });
  CentreOnParent();
}

bool SearchEngineDialog::takeList(std::vector<wxString>& entries) {
  if (!field->IsModified()) return false;
  entries = Prefs::searchEntriesOfLines(Prefs::textLines(field->GetValue()));
  return true;
}
