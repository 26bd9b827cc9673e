// The preferences dialog: the program settings (Settings page), the look of
// the window's document (Defaults page), the browser engine's preferences
// (Web page) and its proxy (Network page), on one notebook. Nothing is stored
// while it is open: OK stores the pages in a fixed order, notes what it
// changed in the change mask and ends with 4; Cancel and the close box end
// with 16 and store nothing. What each page stores is decided in
// app/model/preferences.h. GUI thread only; modal.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/clrpicker.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/wx.h>

class ClickableLabel;
class Database;

// Ids of the dialog's own controls.
enum PreferencesId : int {
  kIdPrefsNotebook = 500,
  kIdPasswordSettings = 501,
  kIdViewSavedLogins = 502,
  kIdFavourites = 503,
  kIdWebSearchEngines = 504,
  kIdSearchTexts = 505,
  kIdLifetimePolicy = 506,
  kIdNoProxy = 507,
  kIdAutoDetect = 508,
  kIdManualProxy = 510,
  kIdProxyConfigUrl = 511,
  kIdAddFile = 5118,
};

// A colour swatch of 20 by 20 pixels; a click picks its colour in the
// toolkit's colour chooser.
class ColourBox : public wxPanel {
 public:
  explicit ColourBox(wxWindow* parent);
  wxColour colour() const { return GetBackgroundColour(); }
  void onClick(wxMouseEvent& event);
  bool changed = false;
};

// A font shown as " face, Npt"; a click picks it in the toolkit's font chooser.
class FontBox : public wxStaticText {
 public:
  explicit FontBox(wxWindow* parent);
  wxFont font() const { return held; }
  // Holds and shows the face and size; leaves `changed` as it is.
  void setFont(const wxString& face, int points);
  void onClick(wxMouseEvent& event);
  bool changed = false;

 private:
  void showHeld();
  wxFont held;
};

class UserSettingsPanel : public wxPanel {
 public:
  explicit UserSettingsPanel(wxWindow* parent);
  // Link 501 says whether the saved-login store remembers passwords.
  void showRememberState();

  void onPasswordSettings(wxCommandEvent& event);
  void onViewSavedLogins(wxCommandEvent& event);
  void onFavourites(wxCommandEvent& event);
  void onWebSearchEngines(wxCommandEvent& event);
  void onSearchTexts(wxCommandEvent& event);

  wxCheckBox* autosaveCheck = nullptr;
  wxSpinCtrl* autosaveMinutes = nullptr;
  wxCheckBox* autoSaveOnExitCheck = nullptr;
  wxCheckBox* saveWinStatesCheck = nullptr;
  wxCheckBox* saveExternalCheck = nullptr;
  wxCheckBox* quickCheck = nullptr;
  ClickableLabel* rememberLink = nullptr;
  wxRadioButton* bmpRadio = nullptr;
  wxRadioButton* jpgRadio = nullptr;
  wxRadioButton* linkRadio = nullptr;
  wxRadioButton* importRadio = nullptr;
  wxSpinCtrl* maxTextHistory = nullptr;
  wxSpinCtrl* maxRecent = nullptr;
  wxSpinCtrl* maxSearchCount = nullptr;
  wxSpinCtrl* webHistory = nullptr;
  // The stored limits and what their fields showed at first: a field left
  // as it was keeps the stored value, even one outside the field's range.
  long storedLimits[4] = {0, 0, 0, 0};
  int shownLimits[4] = {0, 0, 0, 0};

  std::vector<wxString> favourites;
  std::vector<wxString> webSearchEngines;
  std::vector<wxString> searchTexts;
  bool favouritesChanged = false;
  bool webSearchEnginesChanged = false;
  bool searchTextsChanged = false;

 private:
  void editSearchList(const char* captionKey, const char* noteKey, std::vector<wxString>& list, bool& flag);
  wxDECLARE_EVENT_TABLE();
};

class DefaultsPanel : public wxPanel {
 public:
  DefaultsPanel(wxWindow* parent, Database* db);

  Database* db;
  FontBox* contentsFont = nullptr;
  ColourBox* contentsText = nullptr;
  ColourBox* contentsBack = nullptr;
  FontBox* treeFont = nullptr;
  ColourBox* treeText = nullptr;
  ColourBox* treeBack = nullptr;
  FontBox* groupsFont = nullptr;
  ColourBox* groupText = nullptr;
  ColourBox* groupBack = nullptr;
  ColourBox* groupSelText = nullptr;
  ColourBox* groupSelBack = nullptr;
  wxCheckBox* compressCheck = nullptr;
};

class WebPanel : public wxPanel {
 public:
  explicit WebPanel(wxWindow* parent);
  void onLifetimePolicy(wxCommandEvent& event);

  wxTextCtrl* acceptLanguages = nullptr;
  wxChoice* detector = nullptr;
  wxTextCtrl* charsetDefault = nullptr;
  wxCheckBox* spellCheck = nullptr;
  wxChoice* dictionary = nullptr;
  wxChoice* cookie = nullptr;
  wxChoice* lifetimePolicy = nullptr;
  wxSpinCtrl* lifetimeDays = nullptr;
  // The stored days and what the field showed at first (see UserSettingsPanel).
  int storedDays = 0, shownDays = 0;

 private:
  wxDECLARE_EVENT_TABLE();
};

// The names of the system's spell-checking dictionaries (hunspell's "*.dic" files).
std::vector<wxString> systemDictionaries();

class NetworkPanel : public wxPanel {
 public:
  explicit NetworkPanel(wxWindow* parent);
  void onProxyType(wxCommandEvent& event);
  void enableManualFields(bool enable);

  wxRadioButton* noProxy = nullptr;
  wxRadioButton* autoDetect = nullptr;
  wxRadioButton* manualProxy = nullptr;
  wxRadioButton* configUrl = nullptr;
  // The ten text fields in the order of the stored keys after the type.
  wxTextCtrl* fields[10] = {};

 private:
  wxDECLARE_EVENT_TABLE();
};

class PreferencesDialog : public wxDialog {
 public:
  PreferencesDialog(wxWindow* parent, Database* db);

  // True when any bit of `bits` is set in the change mask.
  bool changed(uint32_t bits) const { return (mask & bits) != 0; }

  void onOk(wxCommandEvent& event);
  void saveSettingsPage();
  void saveFavourites();
  void saveSearchLists();
  void saveDefaultsPage();
  void saveWebPage();
  void saveNetworkPage();

  UserSettingsPanel* settingsPage = nullptr;
  DefaultsPanel* defaultsPage = nullptr;
  NetworkPanel* networkPage = nullptr;
  WebPanel* webPage = nullptr;
  uint32_t mask = 0;

 private:
  void onCancel(wxCommandEvent& event);
  void onClose(wxCloseEvent& event);
  wxDECLARE_EVENT_TABLE();
};

// The favourite documents, one path a line; an Add button appends a chosen file.
class FavouriteFilesDialog : public wxDialog {
 public:
  FavouriteFilesDialog(wxWindow* parent, const std::vector<wxString>& list, const wxPoint& position,
                       const wxSize& size);
  // False, leaving the list, when the field was not edited; else the non-empty lines.
  bool takeList(std::vector<wxString>& list);
  void onAddFile(wxCommandEvent& event);

  wxTextCtrl* field = nullptr;

 private:
  wxDECLARE_EVENT_TABLE();
};

// A search list, one "name, address" a line with the names in red.
class SearchEngineDialog : public wxDialog {
 public:
  SearchEngineDialog(wxWindow* parent, const wxString& caption, const wxString& note,
                     const std::vector<wxString>& entries, const wxPoint& position, const wxSize& size);
  // False when the field was not edited; else the entries of its first 50 lines.
  bool takeList(std::vector<wxString>& entries);

  wxTextCtrl* field = nullptr;
};
