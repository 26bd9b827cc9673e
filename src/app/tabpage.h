// A page of the main window's notebook in its least form: a browser control
// that shows the welcome page or an address. The page view code gives it
// node display and editing.
#pragma once

#include <wx/wx.h>

class IGetPanel;
class Database;
class Node;
class WebControl;
class WebEvent;

class TabPage : public wxPanel {
 public:
  TabPage(wxWindow* notebook, IGetPanel* owner, Database* document, int groupId);

  // Loads "http://localhost:<port>/appdata/html/bonvenon.html" of the page server.
  void showWelcomePage();
  void openUrl(const wxString& url);
  // The node shown; null for the welcome page and web addresses.
  Node* node() const { return nullptr; }
  WebControl* browser() const { return web; }

 private:
  void onDomLoaded(WebEvent& event);

  IGetPanel* owner;
  Database* document;
  int groupId;
  WebControl* web;
};
