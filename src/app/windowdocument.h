// The document of a main window: opening a file into the window (with its
// password and its stored window layout), a new document, save, save as,
// the password, closing, the title's mark of unsaved changes, and the
// window's state written into the document and, when the window goes, into
// "settings.ini". What happens to the Database is decided by
// DocumentSession (app/model/documentsession.h) and what the layout values
// are by app/model/windowlayout.h; this adds the dialogs and the window.
#pragma once

#include <functional>

#include <wx/string.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class ArticlePane;
class Database;
class GroupContainer;
class MainFrame;
class Navigator;
class TabPage;
class WindowOutline;
class wxAuiManager;
class wxAuiNotebook;
class wxCommandEvent;
class wxFrame;
class wxWindow;

class WindowDocument {
 public:
  // What the window lays out: the layout manager, the notebook and the three panes.
  struct Panes {
    wxAuiManager& layout;
    wxAuiNotebook& book;
    Navigator& navigator;
    GroupContainer& groups;
    ArticlePane& article;
  };
  // The document of `window` (its frame, its Database and its panes, none
  // owned); `outline` follows it as it opens and closes; `showTip` shows a
  // text in the window's tip line.
  WindowDocument(MainFrame& window, Database& document, const Panes& panes, WindowOutline& outline,
                 std::function<void(const wxString&, int)> showTip);

  // Opens the document at `path`: raises a window that already shows it
  // (paths compared canonically), opens it here when this window shows
  // none, else in a new window; an empty path makes a new document.
  bool openDocument(const wxString& path);
  // Opens the file into this window, which has no open document: open
  // errors and the password are handled here; false leaves it empty.
  bool openFile(const wxString& path);
  // Closes the document, asking to save changes as the setting "save" says;
  // answers a CloseAnswer (a failed save that keeps it open is told to the user).
  int askSaveChanges();
  // Saves a modified document in its file, asking a file name first when it has none.
  bool save();
  // Commits the page and the window state, then writes a copy to `path`;
  // the window keeps its file. (Save As and Optimize write their files
  // through DocumentSession and FileCommands, not through it.)
  bool saveTo(const wxString& path);
  // Writes the window's position, size and panes and the pages' scroll
  // positions into the document, as the setting "save" asks.
  void saveWindowState();
  // The window's place, size, tabs, toolbar and panes into "settings.ini",
  // unless maximized or minimized, or made for a failed open.
  void storeSettingsLayout();
  // The window made for a document opened from `window`: its dialogs go
  // there until it is on the screen, and a failed open leaves the settings' layout alone.
  void openedFrom(wxWindow* window) { opener = window; }
  void leaveSettingsLayout() { keepLayoutSetting = true; }
  // The window that shows the file at `path`, or null.
  static MainFrame* windowShowing(const wxString& path);

  // Shows a message box with the text of the key, followed by the file's
  // path on a line of its own when one is given; returns its code.
  // Non-interactive runs print the text on standard error and answer No to
  // a question, else OK.
  int message(const wxString& key, long style, const wxString& path = {});
  // The same with a text of its own.
  int messageText(const wxString& text, long style);

  // The window's close has begun: the document closes without the welcome page after it.
  void closeBegins() { closing = true; }
  void closeCancelled() { closing = false; }

  void onOpen(wxCommandEvent& event);
  void onNew(wxCommandEvent& event);
  void onSave(wxCommandEvent& event);
  void onSaveAs(wxCommandEvent& event);
  void onPassword(wxCommandEvent& event);
  void onOptimize(wxCommandEvent& event);
  // Closes the document (unless cancelled) and leaves the window empty: white tree, plain title.
  void onCloseDocument(wxCommandEvent& event);
  // Opens the file of a favourite or recent-file entry; a recent file that
  // no longer opens leaves its list. An entry past the list's end does nothing.
  void openFavourite(int id);
  void openRecent(int id);

 private:
  TabPage* currentPage() const;
  // "currentWinPosSizeOnOpen": a window keeps its own layout when it opens a document.
  static bool keepsOwnLayout();
  // The password of the document being opened; false when cancelled.
  bool askPassword(wxString& password);
  // The file name to save under, from the save dialog; empty when cancelled
  // or when another window shows that file.
  wxString askSaveFileName();
  // Title, docManager and recent files follow a new file name of the document.
  void takeFileName(const wxString& path);
  // The window from the document's stored layout.
  void restoreWindowFromDocument();
  // The empty window: welcome tab only, no browser windows.
  void resetToEmpty();
  // A new window (not shown) for a document opened from this one: this
  // window's size, cascaded down and right from it (back to the top left
  // when that leaves the screen).
  MainFrame* newWindowFromThis();
  // The window the dialogs about this window's document are parented to:
  // this one once it is on the screen, else the window it was opened from.
  wxWindow* dialogParent();
  // The title shows "*" while the document has unsaved changes.
  void onTitleTimer(wxTimerEvent& event);

  MainFrame& window;
  Database& document;
  Panes panes;
  WindowOutline& outline;
  std::function<void(const wxString&, int)> showTip;
  wxTimer titleTimer;
  bool closing = false;            // the window goes: no welcome page after its document
  bool keepLayoutSetting = false;  // a window made for a failed open leaves "settings.ini" alone
  wxWindowRef opener;              // the window this one was made from, while it exists
  // The last file opened into a window was not opened because its password was not given.
  static inline bool lastOpenCancelled = false;
};
