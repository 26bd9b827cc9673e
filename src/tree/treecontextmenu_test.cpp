// The tree's context menu, keys and bookmark commands driven as a user does:
// real pointer and key input through the X server (xdotool), the clipboard
// offered by another program (xclip), the document checked with sqlite3.
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <tuple>

#include <gtk/gtk.h>

#include "core/openfilerequest.h"
#include "testsupport/command.h"
#include "core/textformat.h"
#include "testsupport/store.h"
#include "testsupport/timezone.h"
#include "testsupport/window/messagebox.h"
#include "tree/model/treemenu.h"
#include "testsupport/window/tree.h"
#include "testsupport/window/clipboard.h"
#include "ui/controls/colourpopup.h"
#include "ui/controls/imageselector.h"
#include "ui/dialogs/bookmarkdialog.h"
#include "ui/model/colourgrid.h"
#include "ui/model/dialoglayout.h"
#include "ui/model/opentarget.h"

namespace {

// Runs `script` on the first modal dialog of type T once it is on screen
// (from a timer, inside the dialog's modal loop).
template <class T>
class OnModal {
 public:
  explicit OnModal(std::function<void(T&)> script) : script(std::move(script)) {
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { poll(); });
    timer.Start(20);
  }
  bool ran = false;

 private:
  void poll() {
    if (ran) return;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<T*>(w);
      if (dialog && dialog->IsModal() && dialog->IsShownOnScreen()) {
        ran = true;
        timer.Stop();
        script(*dialog);
        return;
      }
    }
  }
  wxTimer timer;
  std::function<void(T&)> script;
};

// One entry of a menu as it was shown: "id", "id*" ticked, "id-" disabled,
// "id[...]" a submenu, "|" a separator; "+" after the id when it has an image.
wxString shownListing(wxMenu* menu) {
  wxString out;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (!out.empty()) out += " ";
    if (item->IsSeparator()) {
      out += "|";
      continue;
    }
    out += wxString::Format("%d", item->GetId());
    if (item->GetBitmap().IsOk()) out += "+";
    if (item->IsCheckable() && item->IsChecked()) out += "*";
    if (!item->IsEnabled()) out += "-";
    if (item->GetSubMenu()) out += "[" + shownListing(item->GetSubMenu()) + "]";
  }
  return out;
}

class TreeMenuTest : public OutlineDocumentTest {
 protected:
  void SetUp() override {
    root = db.getNode(1);
    root->setAttr(Key::cap, "root");
    nodes["a"] = make(root, "a");
    for (const char* name : {"a1", "a2", "a3"}) nodes[name] = make(nodes["a"], name);
    nodes["b"] = make(root, "b");
    nodes["c"] = make(root, "c");
    main = new FakeMain(&db);
    main->group = root;
    tree = main->treePanel();
    shippedMessage = tree->message;
    tree->message = [this](const wxString& text, long style) {
      messages.push_back(text);
      return (style & wxYES_NO) ? int(wxYES) : int(wxOK);
    };
    tree->loadTree(root);
    tree->Expand(item("a"));
    main->Raise();
    ASSERT_TRUE(guitest::pumpUntil([&] { return tree->IsShownOnScreen(); }));
    tree->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
      event.Skip();
      if (!menuOpen && event.GetMenu()) {
        shownMenu = shownListing(event.GetMenu());
        shownKeys.clear();
        menuShortcuts = 0;
        readShownKeys(event.GetMenu());
        openMenu = event.GetMenu();
        menuShown = true;
        menuOpen = true;
      }
    });
    tree->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
      event.Skip();
      if (event.GetMenu() != openMenu) return;
      openMenu = nullptr;
      menuShown = false;
    });
  }
  void TearDown() override { closeWindow(main); }

  wxTreeItemId item(const std::string& name) {
    return tree->findItemOfNode(tree->GetRootItem(), name == "root" ? root : nodes.at(name));
  }
  std::string outline(Node* node = nullptr) {
    if (!node) node = root;
    std::string caption = node->getAttr(Key::cap).ToStdString();
    std::string out = caption == constantText("a.NewNode").ToStdString() ? "*" : caption;
    std::string inner;
    for (int32_t id : node->getIntList(Key::ch))
      if (Node* child = db.getNode(id)) inner += (inner.empty() ? "" : " ") + outline(child);
    return inner.empty() ? out : out + "(" + inner + ")";
  }
  // The screen point in the middle of the item's label.
  wxPoint screenPointOf(const wxTreeItemId& id) {
    wxRect rect;
    tree->GetBoundingRect(id, rect, true);
    return tree->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
  }
  // A right-click on the item; once its menu is on screen, a left click on
  // the entry `choose`, or Escape for 0.
  bool rightClickThenChoose(const wxTreeItemId& id, int choose) {
    return rightClickThenChoose(id, choose ? std::vector<int>{choose} : std::vector<int>{});
  }
  // A right-click on the item; once its menu is on screen, the pointer goes
  // along `path`: onto each entry but the last, which opens its submenu, and
  // a left click on the last one. An empty path, or an entry not found on
  // screen, ends with Escape until the menu is gone. Returns whether the
  // menu opened and every entry of the path was found on screen.
  //
  // The menu runs its own loop inside the right-click's handler, so the
  // pointer and the keys come from another thread, and the entries are
  // located by a timer, which runs inside that loop. A menu still open a
  // long time later is closed by a watchdog, failing the test instead of
  // hanging it.
  bool rightClickThenChoose(const wxTreeItemId& id, const std::vector<int>& path) {
    menuOpen = false;
    menuShown = false;
    openMenu = nullptr;
    shownMenu.clear();
    wanted = 0;
    entryX = entryY = -1;
    wxPoint at = screenPointOf(id);
    wxTimer locate;
    locate.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (entryX >= 0) return;
      wxMenuItem* entry = openMenu && wanted ? openMenu->FindItem(wanted) : nullptr;
      GtkWidget* widget = entry ? entry->GetMenuItem() : nullptr;
      if (!widget || !gtk_widget_get_mapped(widget)) return;
      GtkAllocation box;
      gtk_widget_get_allocation(widget, &box);
      int x = 0, y = 0;
      gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
      if (box.width > 1 && box.height > 1) {
        entryY = y + box.y + box.height / 2;
        entryX = x + box.x + box.width / 2;
      }
    });
    locate.Start(20);
    bool forcedClosed = false;
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (!openMenu || !openMenu->m_popupShown) return;
      forcedClosed = true;
      gtk_menu_shell_cancel(GTK_MENU_SHELL(openMenu->m_menu));
    });
    watchdog.StartOnce(150000);
    std::atomic<bool> done{false}, reached{false};
    std::thread user([&] {
      auto waitFor = [](const std::function<bool()>& condition) {
        for (int i = 0; i < 1000 && !condition(); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return condition();
      };
      xdotool(wxString::Format("mousemove %d %d click 3", at.x, at.y).ToStdString());
      if (waitFor([&] { return menuOpen.load(); })) {
        reached = true;
        for (size_t i = 0; i < path.size() && reached; ++i) {
          entryX = -1;
          wanted = path[i];
          reached = waitFor([&] { return entryX.load() >= 0; });
          if (!reached) break;
          const char* click = i + 1 == path.size() ? " click 1" : "";
          xdotool(wxString::Format("mousemove %d %d%s", entryX.load(), entryY.load(), click).ToStdString());
        }
        if (path.empty() || !reached)
          for (int i = 0; i < 5 && menuShown; ++i) {
            xdotool("key Escape");
            waitFor([&] { return !menuShown.load(); });
          }
      }
      done = true;
    });
    bool finished = guitest::pumpUntil([&] { return done.load(); }, 200000);
    user.join();
    locate.Stop();
    watchdog.Stop();
    guitest::pump(100);
    EXPECT_FALSE(forcedClosed) << "the menu stayed open: no choice or Escape reached it";
    return finished && menuOpen && reached && !forcedClosed;
  }
  // Real keys typed into the tree, which has the pointer and the focus.
  void typeKeys(const std::string& keys) {
    wxPoint at = screenPointOf(tree->GetRootItem());
    tree->SetFocus();
    std::atomic<bool> done{false};
    std::thread user([&] {
      xdotool(wxString::Format("mousemove %d %d key --delay 60 %s", at.x, at.y, keys).ToStdString());
      done = true;
    });
    guitest::pumpUntil([&] { return done.load(); }, 20000);
    user.join();
    guitest::pump(150);
  }

  // The messages' texts are compared: the shipped table for the test's scope.
  IniPropSimple shippedTexts{QUENVEL_BINARY_DIR "/Data/constants.ini"};
  ScopedGlobal<IniPropSimple*> textsSwap{constantsIni, &shippedTexts};
  FakeMain* main = nullptr;
  TreePanel* tree = nullptr;
  Node* root = nullptr;
  std::map<std::string, Node*> nodes;
  std::vector<wxString> messages;
  std::function<int(const wxString&, long)> shippedMessage;  // the program's own message box
  std::atomic<bool> menuOpen{false};                         // the context menu was shown
  std::atomic<bool> menuShown{false};                        // ... and is on screen still
  wxMenu* openMenu = nullptr;                                // the context menu while it is shown
  std::atomic<int> wanted{0};                                // the entry to be located on screen
  std::atomic<int> entryX{-1}, entryY{-1};
  wxString shownMenu;
  std::map<int, wxString> shownKeys;  // the key GTK's label shows beside each entry that shows one
  int menuShortcuts = 0;              // shortcuts the entries installed

  void readShownKeys(wxMenu* menu) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      if (item->GetSubMenu()) readShownKeys(item->GetSubMenu());
      GList* closures = gtk_widget_list_accel_closures(item->GetMenuItem());
      menuShortcuts += int(g_list_length(closures));
      g_list_free(closures);
      GtkWidget* label = gtk_bin_get_child(GTK_BIN(item->GetMenuItem()));
      guint key = 0;
      GdkModifierType modifiers{};
      if (label && GTK_IS_ACCEL_LABEL(label))
        gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &modifiers);
      if (!key) continue;
      gchar* text = gtk_accelerator_get_label(key, modifiers);
      shownKeys[item->GetId()] = wxString::FromUTF8(text);
      g_free(text);
    }
  }
};

TEST_F(TreeMenuTest, RightClickMenusFollowTheItemAndTheClipboard) {
  nodes["b"]->setAttr(Key::url, "https://example.org/");
  db.setProjectAttr(Key::NFattr, "U");  // inherited by every node
  nodes["c"]->setAttr(Key::NFattr, "BI");
  // The cut and paste commands come with the clipboard transfer; until then
  // their entries are shown disabled.
  const std::string cut = TreePanel::handlesCommand(treecmd::cutNode) ? "38+" : "38+-";
  const std::string font = "22[23 24 26 | 28 29 30* | 31 32]";
  {
    ClipboardOffer other("x", "application/x-quenvel-test");
    ASSERT_TRUE(other.ready);
    ASSERT_TRUE(rightClickThenChoose(tree->GetRootItem(), 0));
    EXPECT_EQ(shownMenu.ToStdString(), "49 50 | 12+[14] 17 52 | " + cut + " | 19 21+ " + font + " | 37 | 53");
    EXPECT_FALSE(tree->contextItem.IsOk()) << "a menu closed without a choice leaves no pending item";
  }
  {
    ClipboardOffer text("some words", "");
    ASSERT_TRUE(text.ready);
    ASSERT_TRUE(rightClickThenChoose(item("b"), 0));
    EXPECT_EQ(shownMenu,
              "49 50 51 | 12+[15 16 14] 17 52 18+ | " + cut + " | 19 20 21+ " + font + " | 37 | 53");
  }
  {
    ClipboardOffer node("<nodes/>", "QuenvelNode");
    ASSERT_TRUE(node.ready);
    ASSERT_TRUE(rightClickThenChoose(item("c"), 0));
    wxString paste =
        TreePanel::handlesCommand(treecmd::pasteBelow) ? "39+[40 41 42 43]" : "39+[40- 41- 42- 43-]";
    EXPECT_EQ(shownMenu.ToStdString(), "49 50 | 12+[15 16 14] 17 52 18+ | " + cut + " " + paste +
                                           " | 19 21+ 22[23 24 26 | 28* 29* 30 | 31 32] | 37 | 53");
  }
}

// The entries whose commands the tree's own keys run show those keys beside
// them and install no shortcut: each key, pressed once, acts once.
TEST_F(TreeMenuTest, EntriesShowTheTreesKeysAndEachActsOnce) {
  ASSERT_TRUE(rightClickThenChoose(item("b"), 0));
  const std::map<int, wxString> expected = {
      {treecmd::newSiblingBelow, "Ctrl+N"}, {treecmd::newSiblingAbove, "Ctrl+M"},
      {treecmd::newChild, "Shift+Ctrl+N"},  {treecmd::deleteNode, "Delete"},
      {treecmd::renameNode, "F2"},          {treecmd::icon, "Shift+F2"},
  };
  EXPECT_EQ(shownKeys, expected);
  EXPECT_EQ(menuShortcuts, 0) << "a shortcut of the menu beside the tree's key";

  tree->SelectItem(item("b"));
  typeKeys("ctrl+m");
  EXPECT_EQ(outline(), "root(a(a1 a2 a3) * b c)");
  tree->SelectItem(item("b"));
  typeKeys("Delete");
  EXPECT_EQ(outline(), "root(a(a1 a2 a3) * c)");
  tree->SelectItem(item("c"));
  typeKeys("F2");
  EXPECT_TRUE(guitest::pumpUntil([&] { return tree->GetEditControl() != nullptr; })) << "F2 renames";
  typeKeys("Escape");
  EXPECT_EQ(outline(), "root(a(a1 a2 a3) * c)");
}

TEST_F(TreeMenuTest, KeysOfTheTree) {
  tree->SelectItem(item("a2"));
  typeKeys("ctrl+shift+Left");  // as Shift+Left: the following siblings stay
  EXPECT_EQ(outline(), "root(a(a1 a3) a2 b c)");
  typeKeys("ctrl+n");
  EXPECT_EQ(outline(), "root(a(a1 a3) a2 * b c)");
  typeKeys("ctrl+shift+n");  // a first child of the new node, which stays selected
  EXPECT_EQ(outline(), "root(a(a1 a3) a2 *(*) b c)");
  tree->SelectItem(item("a1"));
  typeKeys("ctrl+Left");  // takes a3 along
  EXPECT_EQ(outline(), "root(a a1(a3) a2 *(*) b c)");

  // Shift+F2: the icon chooser; closed, it leaves the node's icon and keeps its place.
  tree->SelectItem(item("b"));
  wxString iconBefore = nodes["b"]->getAttr(Key::i);
  OnModal<ImageSelector> chooser([](ImageSelector& dialog) { dialog.EndModal(wxID_CANCEL); });
  typeKeys("shift+F2");
  EXPECT_TRUE(guitest::pumpUntil([&] { return chooser.ran; }));
  EXPECT_EQ(nodes["b"]->getAttr(Key::i), iconBefore);
  int place[4] = {0, 0, 0, 0};
  EXPECT_EQ(settingsIni->getInts("iconselector", place, 4), 4);
  EXPECT_GT(place[2], 0);
  EXPECT_GT(place[3], 0);
}

}  // namespace

namespace {

// The header of a node as the sqlite3 command line reads it from the file.
std::string storedHeader(const wxString& path, int32_t id) {
  return sqliteQuery(path, "select cast(hdr as text) from block where id=" + std::to_string(id));
}
bool hasLine(const std::string& header, const std::string& line) {
  return ("\n" + header).find("\n" + line + "\n") != std::string::npos;
}
bool hasKey(const std::string& header, const std::string& key) {
  return ("\n" + header).find("\n" + key + "=") != std::string::npos;
}

TEST_F(TreeMenuTest, BookmarkFromTheClipboardToAFileLinkAndBackToAPage) {
  ScratchFolder scratch;
  const wxString path = scratch.file("bookmarks.vesk");
  db.fileName = path;
  ASSERT_TRUE(db.saveAll());
  std::ofstream(scratch.file("notes.html")) << "<p>notes</p>";

  // "m.NewBookmark" with a web address on the clipboard.
  wxString presetUrl, presetLabel;
  {
    ClipboardOffer text("https://example.org/docs/page.html", "");
    ASSERT_TRUE(text.ready);
    OnModal<BookmarkDialog> dialog([&](BookmarkDialog& d) {
      presetUrl = d.getUrl();
      presetLabel = d.getLabel();
      guitest::clickButton(&d, kIdOk);
    });
    ASSERT_TRUE(rightClickThenChoose(item("c"), treecmd::newBookmark));
    ASSERT_TRUE(dialog.ran);
  }
  EXPECT_EQ(presetUrl, "https://example.org/docs/page.html");
  EXPECT_EQ(presetLabel, "example.org");
  ASSERT_EQ(root->getIntList(Key::ch).size(), 4u);
  Node* mark = db.getNode(root->getIntList(Key::ch).back());
  nodes["mark"] = mark;
  EXPECT_EQ(tree->GetItemText(item("mark")), "example.org");

  // "m.EditBookmark": a file whose body the page is, typed as its standard
  // URL and stored in the stored form of its absolute path.
  const wxString fileUrl = "file://" + wxString(scratch.file("notes.html"));
  const wxString storedUrl = "file:///" + wxString(scratch.file("notes.html"));
  {
    OnModal<BookmarkDialog> dialog([&](BookmarkDialog& d) {
      d.urlBox->SetValue(fileUrl);
      d.editableBox->SetValue(true);
      d.charsetList->SetSelection(1);
      d.labelBox->SetValue("notes");
      guitest::clickButton(&d, kIdOk);
    });
    ASSERT_TRUE(rightClickThenChoose(item("mark"), treecmd::editBookmark));
    ASSERT_TRUE(dialog.ran);
  }
  EXPECT_EQ(main->refreshed, std::vector<Node*>{mark});
  // The look keys, as the font submenu and the colour popup send them.
  auto send = [&](int id, wxColour* colour = nullptr) {
    tree->contextItem = item("mark");
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetClientData(colour);
    tree->GetEventHandler()->ProcessEvent(event);
  };
  send(treecmd::bold);
  send(treecmd::textColourChosen, new wxColour(0x12, 0x34, 0x56));
  send(treecmd::highlightChosen, new wxColour(0xFE, 0xDC, 0xBA));
  EXPECT_EQ(tree->GetItemBackgroundColour(item("mark")), wxColour(0xFE, 0xDC, 0xBA));
  ASSERT_TRUE(db.saveAll());
  std::string header = storedHeader(path, mark->id);
  for (const std::string& line :
       {"url=" + storedUrl.ToStdString(), std::string("editable=1"), std::string("charset=default"),
        std::string("ro=1"), std::string("m=text/html"), std::string("cap=notes"), std::string("NFattr=B"),
        std::string("Nfc=123456"), std::string("Nhi=FEDCBA")})
    EXPECT_TRUE(hasLine(header, line)) << line << " in\n" << header;
  EXPECT_EQ(db.localPathOfUrl(mark), scratch.file("notes.html")) << "the link names the typed file";

  // Back to a page: the address emptied; the default colours dropped.
  {
    OnModal<BookmarkDialog> dialog([&](BookmarkDialog& d) {
      d.urlBox->SetValue("");
      guitest::clickButton(&d, kIdOk);
    });
    ASSERT_TRUE(rightClickThenChoose(item("mark"), treecmd::editBookmark));
    ASSERT_TRUE(dialog.ran);
  }
  send(treecmd::defaultTextColour);
  ASSERT_TRUE(db.saveAll());
  header = storedHeader(path, mark->id);
  for (const char* gone : {"url", "ro", "editable", "Nfc", "Nhi"})
    EXPECT_FALSE(hasKey(header, gone)) << gone << " in\n" << header;
  EXPECT_TRUE(hasLine(header, "m=text/html")) << header;
  EXPECT_TRUE(hasLine(header, "sz=0")) << header;
  EXPECT_TRUE(hasLine(header, "NFattr=B")) << header;
  EXPECT_EQ(sqliteQuery(path, "select length(body) from block where id=" + std::to_string(mark->id)), "0\n");
}

TEST_F(TreeMenuTest, APageWithTextIsAskedBeforeItBecomesABookmark) {
  nodes["a2"]->setBodyText("<p>own text</p>");
  tree->message = [this](const wxString& text, long) {
    messages.push_back(text);
    return int(wxNO);
  };
  OnModal<BookmarkDialog> dialog([](BookmarkDialog& d) { d.EndModal(kResultCancel); });
  tree->contextItem = item("a2");
  wxCommandEvent edit(wxEVT_MENU, treecmd::editBookmark);
  tree->GetEventHandler()->ProcessEvent(edit);
  EXPECT_EQ(messages, std::vector<wxString>{constantText("s.hasBody")});
  EXPECT_EQ(main->saves, 1);
  guitest::pump(100);
  EXPECT_FALSE(dialog.ran);
  EXPECT_EQ(nodes["a2"]->body(), "<p>own text</p>");
}

// The opening commands post their records to the main window, which owns them.
TEST_F(TreeMenuTest, OpeningCommandsAndProperties) {
  struct Posted {
    int id;
    wxString url;
    int32_t serial = 0, group = 0, node = 0;
  };
  std::vector<Posted> posted;
  for (int id : {cmd::openLocalUrl, cmd::openLocalUrlInWebWindow, 1415})
    main->Bind(
        wxEVT_MENU,
        [&posted](wxCommandEvent& event) {
          if (event.GetId() == 1415) {
            std::unique_ptr<OpenFileRequest> request(static_cast<OpenFileRequest*>(event.GetClientData()));
            posted.push_back({event.GetId(), request->path});
            return;
          }
          std::unique_ptr<OpenTarget> target(static_cast<OpenTarget*>(event.GetClientData()));
          posted.push_back({event.GetId(), target->url, target->docSerial, target->groupId, target->nodeId});
        },
        id);
  db.serial = 77;
  main->group = nodes["a"];
  nodes["b"]->setAttr(Key::url, "node:" + std::to_string(nodes["a3"]->id));
  nodes["c"]->setAttr(Key::url, "/file/home/u/a.pdf");
  auto send = [&](const char* name, int id) {
    tree->contextItem = item(name);
    wxCommandEvent event(wxEVT_MENU, id);
    tree->GetEventHandler()->ProcessEvent(event);
  };
  send("b", treecmd::openInNewTab);
  send("b", treecmd::openInNewWindow);
  send("c", treecmd::openInNewWindow);
  send("c", treecmd::openInBrowser);
  ASSERT_TRUE(guitest::pumpUntil([&] { return posted.size() == 4; }));
  int32_t a = nodes["a"]->id, b = nodes["b"]->id, a3 = nodes["a3"]->id;
  EXPECT_EQ(posted[0].id, cmd::openLocalUrl);
  EXPECT_EQ(std::make_tuple(posted[0].url, posted[0].serial, posted[0].group, posted[0].node),
            std::make_tuple(wxString(), 77, a, b));
  EXPECT_EQ(posted[1].id, cmd::openLocalUrlInWebWindow);
  EXPECT_EQ(std::make_tuple(posted[1].url, posted[1].serial, posted[1].group, posted[1].node),
            std::make_tuple(wxString(), 77, a, a3));
  EXPECT_EQ(std::make_tuple(posted[2].url, posted[2].serial, posted[2].node),
            std::make_tuple(wxString("file:///home/u/a.pdf"), 0, 0));
  EXPECT_EQ(posted[3].id, 1415);
  EXPECT_EQ(posted[3].url, "/file/home/u/a.pdf");

  // Properties: the caption, the link part, then the general part.
  nodes["c"]->setAttr(Key::c, "2024-01-15 10:30:00");
  main->pageModified = true;
  send("c", treecmd::properties);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].StartsWith("c\n\n" + formatConstant("s.NodeProperties2", {"/file/home/u/a.pdf"})))
      << messages[0];
  EXPECT_TRUE(messages[0].EndsWith(constantText("s.moYes"))) << messages[0];
  EXPECT_EQ(main->saves, 1);
}

// The colour popup the tree opened, once it is on screen; null until then.
ColourPopupMenu* shownColourPopup(wxWindow* tree) {
  for (wxWindow* child : tree->GetChildren())
    if (auto* popup = dynamic_cast<ColourPopupMenu*>(child))
      if (popup->panel->IsShownOnScreen()) return popup;
  return nullptr;
}

// However a right-click ends without a choice that takes its item (the menu
// closed with Escape, the colour popup closed without a colour), the item is
// let go: once the user has selected another node, Delete removes that one,
// not the right-clicked one. A colour chosen in the popup goes to the
// right-clicked node.
TEST_F(TreeMenuTest, AfterARightClickDeleteRemovesTheSelectedNode) {
  ScratchFolder scratch;
  const wxString path = scratch.file("delete.vesk");
  db.fileName = path;
  ASSERT_TRUE(db.saveAll());
  enum class Popup { none, closedBesideTheColours, swatchChosen };
  const std::vector<int> colourEntry = {treecmd::fontMenu, treecmd::textColour};
  struct Case {
    const char* name;
    std::vector<int> path;
    Popup popup;
    const char* textColour;  // the right-clicked node's "Nfc" afterwards
  } cases[] = {
      {"the menu closed with Escape", {}, Popup::none, ""},
      {"the colour popup closed beside its colours", colourEntry, Popup::closedBesideTheColours, ""},
      {"a colour chosen in the popup", colourEntry, Popup::swatchChosen, "339966"},
  };
  std::vector<int32_t> kept, deleted;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string clicked = "clicked" + std::to_string(i), selected = "selected" + std::to_string(i);
    nodes[clicked] = make(root, clicked.c_str());
    nodes[selected] = make(root, selected.c_str());
    kept.push_back(nodes[clicked]->id);
    deleted.push_back(nodes[selected]->id);
    tree->loadTree(root);
    tree->SelectItem(item(selected));

    ASSERT_TRUE(rightClickThenChoose(item(clicked), c.path));
    if (c.popup != Popup::none) {
      wxWeakRef<ColourPopupMenu> popup;
      ASSERT_TRUE(guitest::pumpUntil([&] { return (popup = shownColourPopup(tree)) != nullptr; }));
      guitest::pump(100);
      GridRect swatch = colourSwatchRect(17);  // column 3, row 2: 51,153,102
      wxPoint at = c.popup == Popup::swatchChosen ? wxPoint(swatch.x + 6, swatch.y + 6) : wxPoint(3, 60);
      guitest::realClick(popup->panel, at);
      ASSERT_TRUE(guitest::pumpUntil([&] { return !popup; })) << "the popup stayed";
    }
    EXPECT_EQ(nodes[clicked]->getAttr(Key::Nfc), c.textColour);
    EXPECT_EQ(tree->GetSelection(), item(clicked)) << "the right-click selects its item";

    // The user selects another node with a click, then presses Delete.
    const wxPoint other = tree->ScreenToClient(screenPointOf(item(selected)));
    for (int i = 0; i < 3 && tree->GetSelection() != item(selected); ++i) {
      guitest::realClick(tree, other);
      guitest::pumpUntil([&] { return tree->GetSelection() == item(selected); }, 20000);
    }
    ASSERT_EQ(tree->GetSelection(), item(selected));
    messages.clear();
    tree->SetFocus();
    KeyArrivals keys;
    ASSERT_TRUE(keys.press(WXK_DELETE)) << "Delete never reached the program";
    ASSERT_TRUE(guitest::pumpUntil([&] { return !messages.empty(); }));
    EXPECT_TRUE(messages[0].StartsWith(selected + "\n\n")) << messages[0];
    EXPECT_EQ(db.getNode(deleted.back()), nullptr);
    ASSERT_TRUE(item(clicked).IsOk());
    nodes.erase(selected);
  }
  ASSERT_TRUE(db.saveAll());
  auto idList = [](const std::vector<int32_t>& ids) {
    std::string out;
    for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
  };
  EXPECT_EQ(sqliteQuery(path, "select group_concat(id) from (select id from block where id in (" +
                                  idList(kept) + "," + idList(deleted) + ") order by id)"),
            idList(kept) + "\n");
  EXPECT_TRUE(hasLine(storedHeader(path, kept.back()), "Nfc=339966")) << storedHeader(path, kept.back());
}

// The properties chosen from the menu, in the program's own message box: the
// stored UTC times in the zone in force when the box opens.
TEST_F(TreeMenuTest, PropertiesShowTheStoredTimesInTheLocalZone) {
  ScratchFolder scratch;
  db.fileName = scratch.file("times.vesk");
  Node* node = nodes["c"];
  node->setAttr(Key::c, "2024-01-15 10:30:00");
  node->setAttr(Key::s, "2024-07-15 23:30:05.125");
  ASSERT_TRUE(db.saveAll());  // the body is as saved
  tree->message = shippedMessage;
  struct Case {
    const char* zone;
    const char* created;
    const char* changed;
  } cases[] = {
      {"Europe/Berlin", "2024-01-15 11:30:00", "2024-07-16 01:30:05"},  // winter, then summer time
      {"UTC", "2024-01-15 10:30:00", "2024-07-15 23:30:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    ScopedTimeZone zone(c.zone);
    wxString shown;
    bool chosen = false;
    wxTEST_DIALOG(chosen = rightClickThenChoose(item("c"), treecmd::properties),
                  wxExpectModal<MyMessage>(kResultOk, &shown));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(shown, wxString::Format("c\n\nNode number: %d\nCreated: %s\nChanged: %s\nSize: 0 bytes\n"
                                      "Modified since the last save: no",
                                      node->id, c.created, c.changed));
  }
}

}  // namespace
