// What the page view's WebKit tests share: a document saved in a scratch
// folder and served by a running page server for the whole suite, a tab
// page filling the test frame for each test, and the ways a test waits for
// a node page's script, runs script in it and types into the engine.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/sizer.h>

#include "page/tabpage.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/handler.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "testsupport/window/pump.h"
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
    server = new HttpServer(0);
    ASSERT_TRUE(server->isBound());
    server->run();
  }
  // From TearDownTestSuite.
  static void stopServing() {
    server->stopConnections();
    server->stop();
    delete server;
    server = nullptr;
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
             script("document.readyState !== 'loading' && !!document.getElementById('textmodified')") == "true";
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
    gtk_widget_grab_focus(view);
    GdkDisplay* display = gtk_widget_get_display(view);
    GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count);
    for (GdkEventType kind : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
      GdkEvent* event = gdk_event_new(kind);
      event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
      event->key.send_event = TRUE;
      event->key.time = GDK_CURRENT_TIME;
      event->key.keyval = keyval;
      event->key.hardware_keycode = count > 0 ? keys[0].keycode : 0;
      event->key.state = modifiers | (count > 0 && keys[0].level == 1 ? GDK_SHIFT_MASK : 0);
      event->key.string = nullptr;
      gdk_event_set_device(event, keyboard);
      gtk_widget_event(view, event);
      gdk_event_free(event);
    }
    g_free(keys);
  }
  static GtkWidget* findWebView(GtkWidget* widget) {
    if (!widget) return nullptr;
    if (WEBKIT_IS_WEB_VIEW(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = findWebView(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
  }

  inline static ScratchFolder* scratch = nullptr;
  inline static ProgramStores* stores = nullptr;
  inline static wxEvtHandler* window = nullptr;
  inline static Database* document = nullptr;
  inline static HttpServer* server = nullptr;
  TabPage* page = nullptr;
  Node* node = nullptr;
};
