// What the page view's WebKit tests share: a document saved in a scratch
// folder and served by a running page server for the whole suite, a tab
// page filling the test frame for each test, and the ways a test waits for
// a node page's script, runs script in it and types into the engine.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/sizer.h>

#include "page/tabpage.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/handler.h"
#include "testsupport/pageserver.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "testsupport/window/pump.h"
#include "testsupport/window/webviewkeys.h"
#include "webcontrol/webcontrol.h"

class ServedPageTest : public ::testing::Test {
 protected:
  // From SetUpTestSuite: a new document "notes.vesk" in a scratch folder of
  // that name (bodies stored uncompressed when `plainBodies`, so that the
  // sqlite3 command line reads them as text), the program's stores and a
  // running page server.
  static void serveDocument(const char* scratchName, bool plainBodies = false) {
    scratch = new ScratchFolder(scratchName);
    scratch->write("settings.ini", "keepAlive=0,0,0\n");
    stores = new ProgramStores(wxString::FromUTF8(scratch->file("settings.ini")));
    window = new wxEvtHandler;
    document = new Database(nullptr);
    document->initNew();
    document->serial = 1;
    document->fileName = wxString::FromUTF8(scratch->file("notes.vesk"));
    if (plainBodies) document->setProjectAttr(Key::comp, "0");
    ASSERT_TRUE(document->saveAll());
    docManager->addWindow(window);
    docManager->setDocument(window, document);
    server = std::make_unique<ScopedPageServer>();
    ASSERT_TRUE(server->isBound());
  }
  // From TearDownTestSuite.
  static void stopServing() {
    server.reset();
    docManager->removeWindow(window);
    delete document;
    document = nullptr;
    delete stores;
    stores = nullptr;
    delete window;
    window = nullptr;
    delete scratch;
    scratch = nullptr;
  }

  // From SetUp: the tab page in the test frame, and the document's first page node.
  void showPage(IGetPanel* owner = nullptr) {
    page = new TabPage(testFrame(), owner, document, 1);
    testFrame()->SetSizer(new wxBoxSizer(wxVERTICAL));
    testFrame()->GetSizer()->Add(page, 1, wxEXPAND);
    testFrame()->Layout();
    node = document->getNode(2);
  }
  // From TearDown.
  void closePage() {
    testFrame()->SetSizer(nullptr);
    page->Destroy();
    page = nullptr;
  }

  // Shows the node's new body on a fresh page and waits until its script runs.
  void load(const wxString& mime, const std::string& body) {
    node->setAttr(Key::m, mime);
    node->setBodyBytes(body);
    page->showBlank();
    ASSERT_TRUE(pumpUntil([&] { return page->browser()->IsContentLoaded(); }));
    page->showNode(node, 1);
    waitForScript();
  }
  void waitForScript() { ASSERT_TRUE(nodePageReady()) << page->getCurrentUrl(); }
  // Whether the node's page is loaded and its script is running (the script
  // runs at the end of the body, before the content counts as loaded).
  bool nodePageReady() {
    const wxString url = page->nodeUrl(node);
    return pumpUntil([&] {
      return page->browser()->IsContentLoaded() && page->getCurrentUrl() == url &&
             script("document.readyState !== 'loading' && !!document.getElementById('textmodified')") ==
                 "true";
    });
  }
  wxString script(const wxString& code) {
    const ScriptResult r = page->browser()->RunScript(code);
    return r.ok ? r.value : "error: " + r.error;
  }

  // One key press and release as the keyboard gives it, sent to the engine's
  // view widget; a key on the keymap's shifted level comes with Shift.
  void sendKey(guint keyval, guint modifiers = 0) {
    GtkWidget* view = findWebView(static_cast<GtkWidget*>(page->browser()->GetWindow()->GetHandle()));
    ASSERT_NE(view, nullptr);
    sendKeyToWebView(view, keyval, modifiers);
  }

  inline static ScratchFolder* scratch = nullptr;
  inline static ProgramStores* stores = nullptr;
  inline static wxEvtHandler* window = nullptr;
  inline static Database* document = nullptr;
  inline static std::unique_ptr<ScopedPageServer> server;
  TabPage* page = nullptr;
  Node* node = nullptr;
};
