// The fixture of the main window's tests: the window in this test process,
// with its real outline, groups bar and page view on WebKit against the real
// page server, and a saved document of three pages to open in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <functional>
#include <span>

#include <glib.h>
#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/stockitem.h>
#include <wx/uiaction.h>
#include <wx/init.h>
#include <wx/wx.h>

#include "app/mainframe.h"
#include "app/model/postedcommands.h"
#include "testsupport/window/program.h"
#include "app/model/runswitches.h"
#include "testsupport/command.h"
#include "testsupport/handler.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "testsupport/window/pump.h"
#include "testsupport/testserver.h"
#include "testsupport/window/logindialogs.h"
#include "store/settings.h"
#include "core/recentlist.h"
#include "page/tabtitleupdate.h"
#include "core/openfilerequest.h"
#include "ui/model/opentarget.h"
#include "ui/controls/articlepane.h"
#include "webcontrol/iwebcontrol.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "testsupport/pageserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupcontainer.h"
#include "tree/navigator.h"
#include "tree/treepanel.h"
#include "ui/controls/combourlhistory.h"
#include "ui/controls/treeiconlist.h"
#include "webcontrol/webengine.h"

// The key GTK's label shows beside a menu entry: one set on the label, or
// that of the accelerator it shows; key 0 when it shows none.
inline void shownMenuKey(wxMenuItem* item, guint& key, GdkModifierType& modifiers) {
  key = 0;
  modifiers = GdkModifierType(0);
  GtkWidget* label = item->GetMenuItem() ? gtk_bin_get_child(GTK_BIN(item->GetMenuItem())) : nullptr;
  if (!label || !GTK_IS_ACCEL_LABEL(label)) return;
  gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &modifiers);
  if (key) return;
  GClosure* closure = nullptr;
  g_object_get(label, "accel-closure", &closure, nullptr);
  if (!closure) return;
  if (GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure))
    if (GtkAccelKey* found = gtk_accel_group_find(
            group, [](GtkAccelKey*, GClosure* c, gpointer wanted) -> gboolean { return c == wanted; },
            closure);
        found && (found->accel_flags & GTK_ACCEL_VISIBLE)) {
      key = found->accel_key;
      modifiers = found->accel_mods;
    }
  g_closure_unref(closure);
}

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // messages on standard error, no box waits for a click
    interaction = new ScopedGlobal<bool>(runSwitches.nonInteractive, true);
    scratch = new ScratchFolder("window");
    folder = &scratch->path();
    stores = new Stores;
    server = std::make_unique<ScopedPageServer>();
    ASSERT_TRUE(server->isBound());
  }
  static void TearDownTestSuite() {
    server.reset();
    delete stores;
    delete scratch;
    delete interaction;
  }

  void SetUp() override {
    // A window stores its layout in the settings when it closes, and the
    // suite's settings outlive the test: without this a test would start
    // with the layout the one before left (its tab row hidden, its panes moved).
    for (const char* name : {"window", "paneTree", "paneGroup", "paneNotebook"}) settingsIni->remove(name);
    frame = new MainFrame("window test", wxPoint(0, 0), wxSize(1000, 700));
    frame->Show();
  }
  // The test's windows are deleted before the next test: one left for idle
  // time stays on the display and goes inside a later test, after the
  // suite's stores.
  void TearDown() override { EXPECT_TRUE(destroyTopLevelWindows()) << "a window of the test stays"; }

  // A saved document: the root with the pages A (holding B) and C.
  wxString makeDocument() {
    const wxString path = wxString::FromUTF8(*folder + "/outline.vesk");
    if (wxFileExists(path)) wxRemoveFile(path);
    Database doc(nullptr);
    doc.initNew();
    doc.fileName = path;
    Node* root = doc.getNode(1);
    Node* a = doc.getNode(2);
    a->setAttr(Key::cap, "A");
    Node* b = doc.newNode(a->id);
    b->setAttr(Key::cap, "B");
    a->setIntList(Key::ch, {b->id});
    Node* c = doc.newNode(root->id);
    c->setAttr(Key::cap, "C");
    root->setIntList(Key::ch, {a->id, c->id});
    idA = a->id, idB = b->id, idC = c->id;
    EXPECT_TRUE(doc.saveAll());
    return path;
  }
  Node* nodeOf(int32_t id) { return frame->document()->getNode(id); }
  // The current page shows the node's own page, loaded (the document in
  // the control is that page, and its script has run).
  bool pageShows(int32_t id) {
    TabPage* page = frame->currentPage();
    if (!page || !page->node() || page->node()->id != id || !page->browser()->IsContentLoaded()) return false;
    ScriptResult shown = page->browser()->RunScript(
        "location.pathname + (document.readyState !== 'loading' && "
        "!!document.getElementById('textmodified'))");
    return shown.ok && shown.value.EndsWith(wxString::Format("/%dtrue", id));
  }
  int32_t groupShown() {
    Node* group = frame->groupContainer()->currentGroupNode();
    return group ? group->id : 0;
  }
  int32_t treeSelection() {
    Node* node = frame->treePanel()->getSelectedNode();
    return node ? node->id : 0;
  }
  void tool(int id) {
    wxCommandEvent click(wxEVT_TOOL, id);
    frame->currentPage()->GetEventHandler()->ProcessEvent(click);
  }
  bool toolEnabled(int id) { return frame->currentPage()->pageTools()->GetToolEnabled(id); }
  void menu(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(command);
  }

  // The suite's stores: those of a page view, default project values and the node icons.
  struct Stores : ProgramStores {
    IniPropSimple defaults{wxString()};
    TreeIconList icons{dataFolder, "treeicons.txt"};
    ScopedGlobal<IniPropSimple*> defaultsSwap{projectIni, &defaults};
    ScopedGlobal<TreeIconList*> iconsSwap{treeIcons, &icons};
  };
  static inline ScopedGlobal<bool>* interaction = nullptr;
  static inline ScratchFolder* scratch = nullptr;
  static inline const std::string* folder = nullptr;
  static inline Stores* stores = nullptr;
  static inline std::unique_ptr<ScopedPageServer> server;
  MainFrame* frame = nullptr;
  int32_t idA = 0, idB = 0, idC = 0;
};
