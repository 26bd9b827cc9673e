// The four pages of the preferences dialog and the colour and font boxes
// of the defaults page.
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

wxColour toColour(const RgbColour& c) { return wxColour(c.red, c.green, c.blue); }

// A number field at least `width` pixels wide, and wide enough for its "-"
// and "+" buttons beside its widest number: GTK draws them beside the digits,
// and a field narrower than they need cuts them off.
wxSpinCtrl* numberField(wxWindow* parent, int width, int low, int high) {
  auto* field = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS | wxALIGN_RIGHT, low, high, low);
  const int digits = field->GetTextExtent(wxString::Format("%d", high)).x;
  field->SetInitialSize(wxSize(std::max(width, field->GetSizeFromTextSize(digits).x), -1));
  return field;
}

// A row of a text label and its field with `gap` pixels between them.
wxSizer* labelled(wxWindow* parent, const wxString& label, wxWindow* field, int gap) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
  return row;
}

wxSizerItem* indented(wxSizer* grid, wxWindow* parent, const char* key) {
  return grid->Add(new wxStaticText(parent, wxID_ANY, text(key)), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 20);
}

}  // namespace

// ---------------------------------------------------------------- ColourBox, FontBox

ColourBox::ColourBox(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(20, 20), wxBORDER_SIMPLE) {
  SetBackgroundColour(wxColour(200, 200, 200));
  Bind(wxEVT_ENTER_WINDOW, &ClickableLabel::onEnter);
  Bind(wxEVT_LEFT_UP, &ColourBox::onClick, this);
}

void ColourBox::onClick(wxMouseEvent&) {
  wxColourData data;
  data.SetColour(colour());
  wxColourDialog chooser(this, &data);
  chooser.SetTitle(wxEmptyString);
  if (chooser.ShowModal() != wxID_OK) return;
  const wxColour picked = chooser.GetColourData().GetColour();
  if (!picked.IsOk()) return;
  SetBackgroundColour(picked);
  Refresh();
  changed = true;
}

FontBox::FontBox(wxWindow* parent)
    : wxStaticText(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(200, -1),
                   wxBORDER_SIMPLE | wxST_NO_AUTORESIZE) {
  Bind(wxEVT_ENTER_WINDOW, &ClickableLabel::onEnter);
  Bind(wxEVT_LEFT_UP, &FontBox::onClick, this);
}

void FontBox::setFont(const wxString& face, int points) {
  if (!held.IsOk()) held = wxFont(wxFontInfo(points > 0 ? points : 10));
  if (!face.empty()) held.SetFaceName(face);
  if (points > 0) held.SetPointSize(points);
  showHeld();
}

void FontBox::showHeld() { SetLabel(wxString::Format(" %s, %dpt", held.GetFaceName(), held.GetPointSize())); }

void FontBox::onClick(wxMouseEvent&) {
  const wxFont picked = wxGetFontFromUser(this, held.IsOk() ? held : GetFont(), wxEmptyString);
  if (!picked.IsOk()) return;
  held = picked;
  showHeld();
  changed = true;
}

// ---------------------------------------------------------------- Settings page

// clang-format off
wxBEGIN_EVENT_TABLE(UserSettingsPanel, wxPanel)
  EVT_BUTTON(kIdPasswordSettings, UserSettingsPanel::onPasswordSettings)
  EVT_BUTTON(kIdViewSavedLogins, UserSettingsPanel::onViewSavedLogins)
  EVT_BUTTON(kIdFavourites, UserSettingsPanel::onFavourites)
  EVT_BUTTON(kIdWebSearchEngines, UserSettingsPanel::onWebSearchEngines)
  EVT_BUTTON(kIdSearchTexts, UserSettingsPanel::onSearchTexts)
wxEND_EVENT_TABLE()
// clang-format on

UserSettingsPanel::UserSettingsPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  const int sides = wxLEFT | wxRIGHT | wxTOP;

  auto* autosaveRow = new wxBoxSizer(wxHORIZONTAL);
  autosaveCheck = new wxCheckBox(this, wxID_ANY, text("pref.AutoSave"));
  autosaveMinutes = numberField(this, 60, 1, 300);
  autosaveRow->Add(autosaveCheck, 0, wxALIGN_CENTER_VERTICAL);
  autosaveRow->Add(autosaveMinutes, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  autosaveRow->Add(new wxStaticText(this, wxID_ANY, text("pref.ASMin")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                   5);
  sizer->Add(autosaveRow, 0, sides, 5);

  autoSaveOnExitCheck = new wxCheckBox(this, wxID_ANY, text("pref.AutoSaveOnExit"));
  sizer->Add(autoSaveOnExitCheck, 0, sides, 5);
  saveWinStatesCheck = new wxCheckBox(this, wxID_ANY, text("pref.SaveWinStates"));
  sizer->Add(saveWinStatesCheck, 0, sides, 5);
  sizer->Add(new wxStaticText(this, wxID_ANY, text("pref.SaveWinStates2")), 0, wxLEFT, 20);
  saveExternalCheck = new wxCheckBox(this, wxID_ANY, text("pref.SaveExternal"));
  sizer->Add(saveExternalCheck, 0, sides, 5);
  quickCheck = new wxCheckBox(this, wxID_ANY, text("pref.Quick"));
  sizer->Add(quickCheck, 0, sides, 5);
  sizer->AddSpacer(8);

  auto* loginRow = new wxBoxSizer(wxHORIZONTAL);
  loginRow->Add(new wxStaticText(this, wxID_ANY, text("usrpwd.RememberPwds")), 0, wxALIGN_CENTER_VERTICAL);
  rememberLink = new ClickableLabel(this, kIdPasswordSettings, wxEmptyString);
  loginRow->Add(rememberLink, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  loginRow->Add(new ClickableLabel(this, kIdViewSavedLogins, text("m.ViewUserPwd")), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT, 25);
  sizer->Add(loginRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

  auto* imageGrid = new wxFlexGridSizer(3, 4, 5);
  imageGrid->Add(new wxStaticText(this, wxID_ANY, text("pref.imgType")));
  bmpRadio =
      new wxRadioButton(this, wxID_ANY, text("pref.bmp"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  jpgRadio = new wxRadioButton(this, wxID_ANY, text("pref.jpg"));
  imageGrid->Add(bmpRadio);
  imageGrid->Add(jpgRadio);
  imageGrid->Add(new wxStaticText(this, wxID_ANY, text("pref.imgPaste")));
  linkRadio =
      new wxRadioButton(this, wxID_ANY, text("pref.link"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  importRadio = new wxRadioButton(this, wxID_ANY, text("pref.import"));
  imageGrid->Add(linkRadio);
  imageGrid->Add(importRadio);
  sizer->Add(imageGrid, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

  auto* limits = new wxFlexGridSizer(4, 4, 5);
  maxTextHistory = numberField(this, 65, 2, 100);
  maxRecent = numberField(this, 65, 2, 100);
  maxSearchCount = numberField(this, 65, 2, 10000);
  webHistory = numberField(this, 65, 2, 10000);
  limits->Add(new wxStaticText(this, wxID_ANY, text("pref.MaxArticleHistory")), 0, wxALIGN_CENTER_VERTICAL);
  limits->Add(maxTextHistory);
  limits->Add(new wxStaticText(this, wxID_ANY, text("pref.MaxRecentFiles")), 0,
              wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  limits->Add(maxRecent);
  limits->Add(new wxStaticText(this, wxID_ANY, text("pref.MaxSearchCount")), 0, wxALIGN_CENTER_VERTICAL);
  limits->Add(maxSearchCount);
  limits->Add(new wxStaticText(this, wxID_ANY, text("pref.MaxWebHistory")), 0,
              wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  limits->Add(webHistory);
  sizer->Add(limits, 0, wxALL, 5);

  sizer->Add(new ClickableLabel(this, kIdFavourites, text("pref.Favourite")), 0, wxLEFT | wxRIGHT | wxBOTTOM,
             5);
  sizer->Add(new ClickableLabel(this, kIdWebSearchEngines, text("pref.Sch1")), 0, wxLEFT | wxRIGHT | wxBOTTOM,
             5);
  sizer->Add(new ClickableLabel(this, kIdSearchTexts, text("pref.Sch2")), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
  SetSizer(sizer);

  // Starting values.
  showRememberState();
  IniPropSimple empty{wxString()};
  const IniPropSimple& settings = settingsIni ? *settingsIni : empty;
  const Prefs::SettingsValues v = Prefs::readSettingsPage(settings);
  autosaveCheck->SetValue(v.autosave);
  autosaveMinutes->SetValue(v.autosaveMinutes);
  saveWinStatesCheck->SetValue(v.saveWinStates);
  autoSaveOnExitCheck->SetValue(v.autoSaveOnExit);
  saveExternalCheck->SetValue(v.saveExternal);
  quickCheck->SetValue(v.quick);
  (v.jpg ? jpgRadio : bmpRadio)->SetValue(true);
  (v.import ? importRadio : linkRadio)->SetValue(true);
  wxSpinCtrl* fields[4] = {maxTextHistory, maxRecent, maxSearchCount, webHistory};
  const long stored[4] = {v.maxTextHistory, v.maxRecent, v.maxSearchCount, v.webHistory};
  for (int i = 0; i < 4; ++i) {
    storedLimits[i] = stored[i];
    fields[i]->SetValue(int(stored[i]));
    shownLimits[i] = fields[i]->GetValue();
  }
  if (favouriteFiles)
    for (const wxString& entry : *favouriteFiles) favourites.push_back(entry);
  webSearchEngines = Prefs::readIniList(settings, "webSearch");
  searchTexts = Prefs::readIniList(settings, "searchtext");
}

void UserSettingsPanel::showRememberState() {
  rememberLink->SetLabel(text(settingsDb && settingsDb->rememberPwds ? "usrpwd.Yes" : "usrpwd.No"));
  Layout();
}

void UserSettingsPanel::onPasswordSettings(wxCommandEvent&) {
  UserPwdSettingsDialog dialog(this);
  if (dialog.ShowModal() == kResultOk) showRememberState();
}

void UserSettingsPanel::onViewSavedLogins(wxCommandEvent&) {
  if (settingsDb && settingsDb->hasMasterPwd()) {
    EnterPasswordDialog prompt(this);
    if (prompt.ShowModal() != kResultOk) return;
  }
  UserPwdListDialog list(this);
  list.ShowModal();
}

void UserSettingsPanel::onFavourites(wxCommandEvent&) {
  FavouriteFilesDialog dialog(this, favourites, GetScreenPosition(), GetSize());
  dialog.ShowModal();
  if (dialog.takeList(favourites)) favouritesChanged = true;
}

void UserSettingsPanel::editSearchList(const char* captionKey, const char* noteKey,
                                       std::vector<wxString>& list, bool& flag) {
  // The caption is a format with one number: it is checked before use.
  const wxString format = text(captionKey) + " " + text("pref.SchMax");
  wxString caption = format;
  caption.Replace("%%", "\x01");
  const int placeholders = caption.Freq('%');
  const bool oneNumber = placeholders == 1 && caption.Contains("%d");
  caption = oneNumber ? wxString::Format(format, int(Prefs::kSearchListMax)) : format;
  SearchEngineDialog dialog(this, caption, text(noteKey), list, GetScreenPosition(), GetSize());
  dialog.ShowModal();
  if (dialog.takeList(list)) flag = true;
}

void UserSettingsPanel::onWebSearchEngines(wxCommandEvent&) {
  editSearchList("pref.Sch1", "pref.SchNote1", webSearchEngines, webSearchEnginesChanged);
}

void UserSettingsPanel::onSearchTexts(wxCommandEvent&) {
  editSearchList("pref.Sch2", "pref.SchNote2", searchTexts, searchTextsChanged);
}

// ---------------------------------------------------------------- Defaults page

DefaultsPanel::DefaultsPanel(wxWindow* parent, Database* db) : wxPanel(parent, wxID_ANY), db(db) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 5, 5);
  auto colourRow = [&](ColourBox*& text, ColourBox*& back) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    text = new ColourBox(this);
    back = new ColourBox(this);
    row->Add(new wxStaticText(this, wxID_ANY, ::text("pref.Text")), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    row->Add(new wxStaticText(this, wxID_ANY, ::text("pref.Background")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
             10);
    row->Add(back, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    grid->Add(row);
  };
  auto section = [&](const char* key, FontBox*& font, ColourBox*& text, ColourBox*& back) {
    grid->Add(new wxStaticText(this, wxID_ANY, ::text(key)));
    grid->AddSpacer(0);
    indented(grid, this, "pref.TextFont");
    font = new FontBox(this);
    grid->Add(font);
    indented(grid, this, "pref.Colours");
    colourRow(text, back);
  };
  section("pref.Contents", contentsFont, contentsText, contentsBack);
  section("pref.Navigator", treeFont, treeText, treeBack);
  section("pref.Group", groupsFont, groupText, groupBack);
  indented(grid, this, "pref.Select");
  colourRow(groupSelText, groupSelBack);
  sizer->Add(grid, 0, wxALL, 5);
  compressCheck = new wxCheckBox(this, wxID_ANY, text("pref.Compress"));
  sizer->Add(compressCheck, 0, wxALL, 5);
  SetSizer(sizer);

  DocumentStoreGuard guard;
  if (!db || !db->isOpen()) {
    Enable(false);
    return;
  }
  contentsFont->setFont(db->getProjectAttr(Key::Fname), db->getProjectInt(Key::Fsize));
  treeFont->setFont(db->getProjectAttr(Key::NFname), db->getProjectInt(Key::NFsize));
  groupsFont->setFont(db->getProjectAttr(Key::GFname), db->getProjectInt(Key::GFsize));
  const std::pair<ColourBox*, int32_t> colours[] = {
      {contentsText, Key::fc}, {contentsBack, Key::bg}, {treeText, Key::Nfc},      {treeBack, Key::Tbg},
      {groupText, Key::Gfc},   {groupBack, Key::Ghi},   {groupSelText, Key::Gsfc}, {groupSelBack, Key::Gshi}};
  for (const auto& [box, key] : colours) {
    const RgbColour c = db->getProjectColour(key);
    if (c.IsOk()) box->SetBackgroundColour(toColour(c));
  }
  compressCheck->SetValue(db->getProjectInt(Key::comp) == 1);
}

// ---------------------------------------------------------------- Web page

// clang-format off
wxBEGIN_EVENT_TABLE(WebPanel, wxPanel)
  EVT_CHOICE(kIdLifetimePolicy, WebPanel::onLifetimePolicy)
wxEND_EVENT_TABLE()
// clang-format on

std::vector<wxString> systemDictionaries() {
  std::vector<wxString> names;
  wxDir dir("/usr/share/hunspell");
  if (!dir.IsOpened()) return names;
  wxString file;
  for (bool more = dir.GetFirst(&file, "*.dic", wxDIR_FILES); more; more = dir.GetNext(&file))
    names.push_back(file.BeforeLast('.'));
  std::sort(names.begin(), names.end());
  return names;
}

WebPanel::WebPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, text("pref.DetailsInHelp")), 0, wxALL, 8);
  auto* grid = new wxFlexGridSizer(2, 5, 5);
  auto row = [&](const char* key, wxWindow* control) {
    grid->Add(new wxStaticText(this, wxID_ANY, text(key)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control);
  };
  acceptLanguages = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
  row("pref.AcceptLanguages", acceptLanguages);
  detector = new wxChoice(this, wxID_ANY);
  // The label of detector i is the text "pref.Detector" followed by i.
  static const char* const detectorLabels[Prefs::kDetectorCount] = {
      "pref.Detector0", "pref.Detector1", "pref.Detector2", "pref.Detector3", "pref.Detector4",
      "pref.Detector5", "pref.Detector6", "pref.Detector7", "pref.Detector8"};
  for (const char* key : detectorLabels) detector->Append(text(key));
  row("pref.CharsetDetector", detector);
  charsetDefault = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
  row("pref.CharsetDefault", charsetDefault);
  grid->AddSpacer(5);
  grid->AddSpacer(5);
  spellCheck = new wxCheckBox(this, wxID_ANY, wxEmptyString);
  dictionary = new wxChoice(this, wxID_ANY);
  for (const wxString& name : systemDictionaries()) dictionary->Append(name);
  auto* spellRow = new wxBoxSizer(wxHORIZONTAL);
  spellRow->Add(spellCheck, 0, wxALIGN_CENTER_VERTICAL);
  spellRow->Add(new wxStaticText(this, wxID_ANY, text("pref.Dictionary")), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
  spellRow->Add(dictionary, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
  grid->Add(new wxStaticText(this, wxID_ANY, text("pref.SpellCheck")), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(spellRow);
  grid->AddSpacer(5);
  grid->AddSpacer(5);
  cookie = new wxChoice(this, wxID_ANY);
  cookie->Append(text("pref.CookieEnable"));
  cookie->Append(text("pref.CookieDisable"));
  row("pref.Cookie", cookie);
  lifetimePolicy = new wxChoice(this, kIdLifetimePolicy);
  lifetimePolicy->Append(text("pref.CookieSuppliedTime"));
  lifetimePolicy->Append(text("pref.CookieSession"));
  lifetimePolicy->Append(text("pref.CookieLifetime"));
  row("pref.CookieLifetimePolicy", lifetimePolicy);
  lifetimeDays = numberField(this, 80, 1, 1000);
  row("pref.CookieLifetimeDays", lifetimeDays);
  sizer->Add(grid, 0, wxLEFT, 5);
  SetSizer(sizer);

  IniPropSimple empty{wxString()};
  const Prefs::WebValues v = Prefs::readWebPage(settingsIni ? *settingsIni : empty);
  acceptLanguages->SetValue(v.acceptLanguages);
  charsetDefault->SetValue(v.charsetDefault);
  detector->SetSelection(v.detectorSelection);
  spellCheck->SetValue(v.spellCheck);
  // A stored dictionary that is not among the system's is left unselected.
  dictionary->SetStringSelection(v.dictionary);
  cookie->SetSelection(v.cookieSelection);
  lifetimePolicy->SetSelection(v.lifetimeSelection);
  lifetimeDays->SetValue(v.lifetimeDays);
  storedDays = v.lifetimeDays;
  shownDays = lifetimeDays->GetValue();
  lifetimeDays->Enable(v.lifetimeSelection == 2);
}

void WebPanel::onLifetimePolicy(wxCommandEvent& event) { lifetimeDays->Enable(event.GetSelection() == 2); }

// ---------------------------------------------------------------- Network page

// clang-format off
wxBEGIN_EVENT_TABLE(NetworkPanel, wxPanel)
  EVT_RADIOBUTTON(kIdNoProxy, NetworkPanel::onProxyType)
  EVT_RADIOBUTTON(kIdAutoDetect, NetworkPanel::onProxyType)
  EVT_RADIOBUTTON(kIdManualProxy, NetworkPanel::onProxyType)
  EVT_RADIOBUTTON(kIdProxyConfigUrl, NetworkPanel::onProxyType)
wxEND_EVENT_TABLE()
// clang-format on

NetworkPanel::NetworkPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  noProxy =
      new wxRadioButton(this, kIdNoProxy, text("pref.NoProxy"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  autoDetect = new wxRadioButton(this, kIdAutoDetect, text("pref.AutoDetect"));
  manualProxy = new wxRadioButton(this, kIdManualProxy, text("pref.ManualProxy"));
  sizer->Add(noProxy, 0, wxALL, 5);
  sizer->Add(autoDetect, 0, wxALL, 5);
  sizer->Add(manualProxy, 0, wxALL, 5);
  auto* grid = new wxFlexGridSizer(4, 5, 5);
  const char* hosts[] = {"HTTP", "FTP ", "SSL ", "SOCKS"};
  for (int i = 0; i < 4; ++i) {
    fields[2 * i] = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    fields[2 * i + 1] = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(50, -1));
    grid->Add(new wxStaticText(this, wxID_ANY, hosts[i]), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(fields[2 * i]);
    grid->Add(new wxStaticText(this, wxID_ANY, text("pref.Port")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(fields[2 * i + 1]);
  }
  sizer->Add(grid, 0, wxLEFT, 20);
  sizer->AddSpacer(5);
  fields[8] = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
  sizer->Add(labelled(this, text("pref.NoProxiesOn"), fields[8], 2), 0, wxLEFT, 20);
  configUrl = new wxRadioButton(this, kIdProxyConfigUrl, text("pref.ProxyConfigURL"));
  sizer->Add(configUrl, 0, wxALL, 5);
  fields[9] = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
  sizer->Add(fields[9], 0, wxLEFT, 20);
  SetSizer(sizer);

  IniPropSimple empty{wxString()};
  const PropSimple& settings = settingsIni ? static_cast<const PropSimple&>(*settingsIni) : empty;
  for (int i = 0; i < 10; ++i) fields[i]->SetValue(settings.get(Prefs::kProxyKeys[i + 1]));
  const int type = Prefs::proxyTypeChoice(settings.getInt(Prefs::kProxyKeys[0]));
  (type == 1 ? manualProxy : type == 2 ? configUrl : type == 4 ? autoDetect : noProxy)->SetValue(true);
  enableManualFields(type == 1);
  fields[9]->Enable(type == 2);
}

void NetworkPanel::enableManualFields(bool enable) {
  for (int i = 0; i < 9; ++i) fields[i]->Enable(enable);
}

void NetworkPanel::onProxyType(wxCommandEvent& event) {
  enableManualFields(event.GetId() == kIdManualProxy);
  fields[9]->Enable(event.GetId() == kIdProxyConfigUrl);
}
