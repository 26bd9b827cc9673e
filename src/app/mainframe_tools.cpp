// The commands of the Tools, Windows and Help menus of the main window:
// custom styles, the diary, saved logins, bookmarks and imported pages, the
// browser cache, the groups bar's orientation and the pane layout, the
// window list, help, the tip of the day, the update check and the about box.
// What they decide without a window is app/model/toolcommands.h.
#include <cstdio>

#include <sqlite3.h>
#include <webkit2/webkit2.h>

#include <wx/versioninfo.h>

#include "app/mainframe.h"
#include "app/model/runswitches.h"
#include "app/model/toolcommands.h"
#include "app/startupmessage.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "page/customstyledialog.h"
#include "page/model/pageservices.h"
#include "page/tabpage.h"
#include "page/webwindow.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/creatediary.h"
#include "tree/groupcontainer.h"
#include "tree/model/diary.h"
#include "tree/navigator.h"
#include "tree/treepanel.h"
#include "ui/controls/articlepane.h"
#include "ui/dialogs/messagebox.h"

namespace {

// A message box of the program; scripted runs print the text on standard
// error instead and answer No to a question, else OK.
int toolMessage(wxWindow* parent, const wxString& text, const wxString& caption, long style) {
  if (runSwitches.nonInteractive) {
    std::fprintf(stderr, "quenvel: %s\n", static_cast<const char*>(text.utf8_str()));
    return (style & wxNO) ? kResultNo : kResultOk;
  }
  traceLine("message shown: " + text);
  return myMessageBox(text, caption, style, parent);
}

}  // namespace

void MainFrame::onCustomStyle(wxCommandEvent&) {
  CustomStyleEditDialog dialog(this, db);
  dialog.ShowModal();
}

void MainFrame::onCreateDiary(wxCommandEvent&) {
  if (!db || !db->isOpen()) return;
  TreePanel* tree = treePanel();
  Node* node = tree->getSelectedNode();
  if (!node) {
    toolMessage(this, constantText("dia.SelectNode"), constantText("s.Title"), wxOK | wxICON_WARNING);
    return;
  }
  // The page's unsaved text is stored first: the question below asks about
  // the node's body as it stands, and the reload afterwards never writes an
  // older text over the diary.
  saveCurrentArticleIfModified();
  if (diaryReplacesContent(node) && toolMessage(this, constantText("dia.Warning"), constantText("s.Title"),
                                                wxYES_NO | wxICON_WARNING) != kResultYes)
    return;
  // The dialog turns the node into a page of its own (a former bookmark
  // loses its address) and loads its tree item again.
  CreateDiary dialog(this, -1, tree, db);
  if (dialog.ShowModal() != kResultOk) return;
  if (TabPage* page = currentPage()) page->reload();
}

void MainFrame::onSavePwd(wxCommandEvent&) {
  if (TabPage* page = currentPage()) page->captureLogin();
}

void MainFrame::onBookmark(wxCommandEvent&) {
  TabPage* page = currentPage();
  if (!page || !db || !db->isOpen()) return;
  const PageInfo info = page->getPageInfo();
  if (info.address.empty()) return;
  treePanel()->addBookmark(info.title, info.address);
}

void MainFrame::onImportPage(wxCommandEvent&) {
  TabPage* page = currentPage();
  if (!page) return;
  const PageInfo info = page->getPageInfo();
  // Without script, as pasted HTML (TabPage::getPageHtml).
  const wxString html = page->getPageHtml();
  auto [item, node] = treePanel()->newNodeAtSelection();
  if (!node) return;
  treePanel()->setItemTitleAndIcon(item, info.title, wxString());
  DocumentStoreGuard guard;
  node->setBodyText(html);
}

void MainFrame::onClearCache(wxCommandEvent&) {
  if (TabPage* page = currentPage()) page->clearCache();
}

void MainFrame::onGroupHorizontal(wxCommandEvent&) {
  if (!db || !db->isOpen()) return;
  int was = 0;
  {
    DocumentStoreGuard guard;
    was = db->getProjectInt(Key::Glay);
    db->setProjectInt(Key::Glay, Tools::toggledGroupLayout(was));
  }
  Node* group = groups->currentGroupNode();
  wxAuiPaneInfo& pane = manager.GetPane("group");
  if (was != 0)
    pane.CaptionVisible(true).Gripper(false);  // the bar becomes vertical
  else
    pane.CaptionVisible(false).Gripper(true);  // the bar becomes horizontal
  manager.Update();
  groups->rebuild();
  groups->highlightGroup(group);
}

void MainFrame::onResetLayout(wxCommandEvent&) {
  manager.DetachPane(nav);
  manager.DetachPane(groups);
  manager.DetachPane(article);
  manager.Update();
  const wxSize client = GetClientSize();
  const Tools::PaneSize best = Tools::resetLayoutBestSize(client.GetWidth(), client.GetHeight());
  wxAuiPaneInfo tree, group, centre;
  tree.Name("tree")
      .Caption(constantText("t.Navigator"))
      .Left()
      .Floatable()
      .Movable()
      .Dockable()
      .BestSize(best.width, best.height);
  group.Name("group")
      .Caption(constantText("t.Category"))
      .Left()
      .Floatable()
      .Movable()
      .Dockable()
      .BestSize(best.width, best.height)
      .CaptionVisible(true)
      .Gripper(false);
  centre.Name("notebook").CentrePane().PaneBorder(true).Resizable();
  manager.AddPane(nav, tree);
  manager.AddPane(groups, group);
  manager.AddPane(article, centre);
  manager.Update();
  bool horizontal = false;
  if (db && db->isOpen()) {
    DocumentStoreGuard guard;
    horizontal = db->getProjectInt(Key::Glay) == 1;
  }
  if (horizontal) {
    wxCommandEvent toggle(wxEVT_MENU, cmd::groupHorizontal);
    onGroupHorizontal(toggle);
  }
}

void MainFrame::onWindowMenu(wxCommandEvent& event) {
  const auto index = Tools::windowListIndex(event.GetId());
  if (!index || !docManager || *index >= docManager->count()) return;
  auto* window = dynamic_cast<wxTopLevelWindow*>(docManager->window(*index));
  if (!window) return;
  if (window->IsIconized()) window->Iconize(false);
  window->Raise();
}

void MainFrame::onHelp(wxCommandEvent&) { openDocument(dataFolder + constantText("s.HelpFile")); }

void MainFrame::onCheckUpdate(wxCommandEvent&) {
  const wxString address = Tools::updatePageAddress(constantText("upd.URL"), Tools::productVersion());
  auto* window = new WebWindow(this, 0, this, wxDefaultPosition, wxSize(450, 500));
  window->openUrl(address);
  window->Show();
  const wxString day = Tools::updateCheckDay(constantText("upd.Date"), wxDateTime::Now());
  if (settingsIni) settingsIni->set("lastUpdateCheck", day);
  if (wxMenuBar* bar = GetMenuBar())
    if (bar->FindItem(cmd::checkUpdate))
      bar->SetLabel(cmd::checkUpdate, Menus::checkUpdateLabel(constantText("m.CheckUpdate"), day));
}

void MainFrame::onAbout(wxCommandEvent&) {
  // The engine is the system's WebKitGTK: its version as it runs, and the
  // version the program was built against.
  Tools::AboutValues values;
  values.toolkit = wxGetLibraryVersionInfo().GetVersionString();
  values.sqlite = wxString::FromUTF8(sqlite3_libversion());
  values.milestone = wxString::Format("%u.%u.%u", webkit_get_major_version(), webkit_get_minor_version(),
                                      webkit_get_micro_version());
  values.buildId =
      wxString::Format("%d.%d.%d", WEBKIT_MAJOR_VERSION, WEBKIT_MINOR_VERSION, WEBKIT_MICRO_VERSION);
  toolMessage(this, Tools::aboutText(values), constantText("s.AboutTitle"), wxOK | wxICON_INFORMATION);
}

// ---------------------------------------------------------------- tips

int MainFrame::defaultTipDuration() {
  if (settingsIni) {
    wxString text = settingsIni->get("tipDuration");
    long ms = 0;
    if (!text.empty() && text.ToLong(&ms)) return int(ms);
  }
  return 5000;
}

void MainFrame::showTip(const wxString& text, int milliseconds) {
  traceLine("tip " + text);
  article->setTip(text);
  tipTimer.StartOnce(milliseconds == 0 ? defaultTipDuration() : milliseconds);
}

void MainFrame::onTipTimer(wxTimerEvent&) { article->hideTip(); }

void MainFrame::onTipOfDay(wxCommandEvent& event) {
  // A browser window of its own, never a tab. Chosen from the menu it comes
  // to the front; queued at start-up it leaves the focus on the document's page.
  auto* tip = new WebWindow(this, 0, this, wxDefaultPosition, wxSize(450, 350));
  // Each tip shown advances the tip setting: the server does that only for
  // a load that carries the page-script token.
  tip->openUrl(wxString::Format("http://localhost:%d/app/tipofday?dbid=0", int(httpPort)),
               WEB_LOAD_WITH_PAGE_TOKEN);
  if (event.GetEventObject())
    tip->Show();
  else
    tip->ShowWithoutActivating();
}
