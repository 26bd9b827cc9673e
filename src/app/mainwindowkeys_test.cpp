// The keys of the main window with real key input (XTest) under a window
// manager: the editor's keys in an editable page act once, and each menu
// entry's shown key runs its command once, read back from the page's text,
// the dialogs shown, the tabs and the saved file.
#include <map>
#include <set>

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/testing.h>

#include "app/mainwindow_test.h"
#include "app/model/commandtable.h"
#include "testsupport/window/clipboard.h"
#include "testsupport/window/dialoganswer.h"
#include "testsupport/window/filechooser.h"
#include "ui/dialogs/finddialogs.h"

namespace {

// Every key press the program receives, once each: GTK hands one press to
// several widgets, and the engine hands a press it did not take back to the
// window, so the presses are told apart by their time. The toolkit's own
// events are not enough: a key the engine takes never becomes one.
class KeyPresses {
 public:
  KeyPresses() : signal(g_signal_lookup("key-press-event", GTK_TYPE_WIDGET)) {
    hook = g_signal_add_emission_hook(signal, 0, &KeyPresses::onPress, this, nullptr);
  }
  ~KeyPresses() { g_signal_remove_emission_hook(signal, hook); }
  KeyPresses(const KeyPresses&) = delete;
  KeyPresses& operator=(const KeyPresses&) = delete;

  // Presses the key (a wx key code) with XTest until one press of it has
  // arrived, at most three times: a press lost on the way is sent again, one
  // that arrived never is.
  bool press(int keyCode, int modifiers = wxMOD_NONE) {
    const guint keyval = keyCode >= WXK_START ? guint(keyCode == WXK_END ? GDK_KEY_End : 0)
                                              : gdk_keyval_to_lower(gdk_unicode_to_keyval(gunichar(keyCode)));
    const size_t before = count(keyval);
    wxUIActionSimulator input;
    for (int i = 0; i < 3; ++i) {
      input.Char(keyCode, modifiers);
      if (pumpUntil([&] { return count(keyval) > before; }, 20000)) return true;
    }
    return false;
  }
  size_t count(guint keyval) const {
    size_t n = 0;
    for (const auto& seen : presses) n += seen.first == keyval;
    return n;
  }

 private:
  static gboolean onPress(GSignalInvocationHint*, guint count, const GValue* values, gpointer self) {
    if (count < 2) return TRUE;
    auto* event = static_cast<GdkEventKey*>(g_value_get_boxed(&values[1]));
    if (event && event->type == GDK_KEY_PRESS)
      static_cast<KeyPresses*>(self)->presses.insert({gdk_keyval_to_lower(event->keyval), event->time});
    return TRUE;  // the hook stays
  }
  guint signal;
  gulong hook = 0;
  std::set<std::pair<guint, guint32>> presses;
};

class WindowKeysTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(manager.running());
    ASSERT_TRUE(frame->openFile(makeDocument()));
    nodeOf(idB)->setBodyText("<p>an APPLE a day</p>");
    frame->Raise();
    ASSERT_TRUE(pumpUntil([&] { return frame->IsActive(); }));
    // How often each entry's command reached the window as a menu command.
    for (const Menus::Entry& entry : Menus::menuEntries())
      if (entry.id)
        frame->Bind(
            wxEVT_MENU,
            [this](wxCommandEvent& event) {
              ++menuCommands[event.GetId()];
              event.Skip();
            },
            entry.id);
  }

  // Node B's page in edit mode, the keys in it.
  void editInPage() {
    frame->treePanel()->selectNode(nodeOf(idB), false);
    ASSERT_TRUE(pumpUntil([&] { return pageShows(idB); }));
    TabPage* page = frame->currentPage();
    if (!page->isEditMode()) page->switchToEdit();
    ASSERT_TRUE(pumpUntil([&] { return page->isEditMode(); }));
    wxWindow* control = page->browser()->GetWindow();
    wxUIActionSimulator().MouseMove(control->GetScreenRect().GetPosition() + wxPoint(200, 200));
    page->focusWebControl();
    ASSERT_TRUE(pumpUntil([&] {
      wxWindow* focus = wxWindow::FindFocus();
      return focus && (focus == control || control->IsDescendant(focus));
    }));
  }
  wxString run(const char* script) {
    ScriptResult r = frame->currentPage()->browser()->RunScript(script);
    return r.ok ? r.value : "error: " + r.error;
  }
  wxString articleText() { return run("document.getElementById('text').textContent"); }
  // Which of bold, italic and underline the article's text has, as "b", "bi", "biu"...
  wxString articleStyle() {
    return run(
        "(function () { var t = document.getElementById('text').firstChild, s = '';"
        " var n = t; while (n && n.nodeType !== 3) n = n.firstChild;"
        " for (var e = n && n.parentNode; e && e.id !== 'text'; e = e.parentNode) {"
        "  var st = getComputedStyle(e);"
        "  if (e.tagName === 'B' || st.fontWeight >= 600) s += 'b';"
        "  if (e.tagName === 'I') s += 'i';"
        "  if (e.tagName === 'U') s += 'u'; }"
        " return s.split('').filter(function (c, i, a) { return a.indexOf(c) === i; }).sort().join(''); "
        "})()");
  }

  WindowManager manager;  // the window gets the keyboard as a user's does
  KeyPresses keys;
  std::map<int, int> menuCommands;
};

}  // namespace

// In an editable page Ctrl+A selects all, Ctrl+B, Ctrl+I and Ctrl+U format,
// Ctrl+Z takes the last step back and Ctrl+Y brings it again, Ctrl+C and
// Ctrl+X copy and cut, Ctrl+V pastes: each once, and none of them also runs
// the Edit menu's command.
TEST_F(WindowKeysTest, EditorKeysActOnceInAnEditablePage) {
  editInPage();
  ASSERT_TRUE(keys.press('a', wxMOD_CONTROL));
  ASSERT_TRUE(pumpUntil([&] { return run("String(getSelection())") == "an APPLE a day"; }));
  ASSERT_TRUE(keys.press('b', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return articleStyle() == "b"; })) << articleStyle();
  ASSERT_TRUE(keys.press('i', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return articleStyle() == "bi"; })) << articleStyle();
  ASSERT_TRUE(keys.press('u', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return articleStyle() == "biu"; })) << articleStyle();
  ASSERT_TRUE(keys.press('z', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return articleStyle() == "bi"; })) << "one step back: " << articleStyle();
  ASSERT_TRUE(keys.press('y', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return articleStyle() == "biu"; })) << "and again: " << articleStyle();

  ASSERT_TRUE(keys.press('c', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([] { return thisProgramOwnsTheClipboard(); })) << "the copy reached the clipboard";
  ASSERT_TRUE(keys.press(WXK_END));
  ASSERT_TRUE(pumpUntil([&] { return run("String(getSelection().isCollapsed)") == "true"; }));
  ASSERT_TRUE(keys.press('v', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return articleText() == "an APPLE a dayan APPLE a day"; })) << articleText();
  ASSERT_TRUE(keys.press('a', wxMOD_CONTROL));
  ASSERT_TRUE(pumpUntil([&] { return run("String(getSelection())") == "an APPLE a dayan APPLE a day"; }));
  ASSERT_TRUE(keys.press('x', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return articleText().empty(); })) << articleText();
  ASSERT_TRUE(keys.press('v', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return articleText() == "an APPLE a dayan APPLE a day"; })) << articleText();
  // A last key whose effect is seen: every effect of the keys before has come.
  ASSERT_TRUE(keys.press('z', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return articleText().empty(); })) << "the paste taken back: " << articleText();
  for (int id : {cmd::selectAll, cmd::undo, cmd::redo, cmd::copy, cmd::cut, cmd::paste})
    EXPECT_EQ(menuCommands[id], 0) << "the menu ran " << id << " as well";
}

// Each entry of the bar that shows a key: the key pressed once in an editable
// page runs the entry's command once. Open, Find, Find next, Replace and New
// tab are the menu's own shortcuts; Save is the window's key, and the edit
// keys the page's (above): those run no menu command.
TEST_F(WindowKeysTest, EachShownKeyRunsItsEntrysCommandOnce) {
  // What the bar shows beside its entries, as GTK's labels show it.
  std::map<int, wxString> shown;
  for (size_t m = 0; m < frame->GetMenuBar()->GetMenuCount(); ++m)
    for (wxMenuItem* item : frame->GetMenuBar()->GetMenu(m)->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      guint key = 0;
      GdkModifierType modifiers{};
      shownMenuKey(item, key, modifiers);
      if (!key) continue;
      gchar* text = gtk_accelerator_get_label(key, modifiers);
      shown[item->GetId()] = wxString::FromUTF8(text);
      g_free(text);
    }
  const std::map<int, wxString> expected = {
      {cmd::open, "Ctrl+O"}, {cmd::save, "Ctrl+S"},     {cmd::undo, "Ctrl+Z"},    {cmd::redo, "Ctrl+Y"},
      {cmd::copy, "Ctrl+C"}, {cmd::cut, "Ctrl+X"},      {cmd::paste, "Ctrl+V"},   {cmd::selectAll, "Ctrl+A"},
      {cmd::find, "Ctrl+F"}, {cmd::findNext, "Ctrl+G"}, {cmd::replace, "Ctrl+H"}, {cmd::newTab, "Ctrl+T"},
  };
  EXPECT_EQ(shown, expected);

  editInPage();
  const wxString path = frame->document()->fileName;
  wxTEST_DIALOG(
      {
        ASSERT_TRUE(keys.press('o', wxMOD_CONTROL));
        ASSERT_TRUE(pumpUntil([&] { return menuCommands[cmd::open] > 0; }));
      },
      ChooseFile(path, wxID_CANCEL));
  EXPECT_EQ(menuCommands[cmd::open], 1);

  wxTEST_DIALOG(
      {
        ASSERT_TRUE(keys.press('f', wxMOD_CONTROL));
        ASSERT_TRUE(pumpUntil([&] { return menuCommands[cmd::find] > 0; }));
      },
      DialogAnswer<FindDialog>([](FindDialog*) { return int(wxID_CANCEL); }));
  EXPECT_EQ(menuCommands[cmd::find], 1);

  editInPage();  // the dialog took the focus
  ASSERT_TRUE(pumpUntil([&] { return frame->GetMenuBar()->IsEnabled(cmd::replace); }))
      << "Replace follows edit mode";
  wxTEST_DIALOG(
      {
        ASSERT_TRUE(keys.press('h', wxMOD_CONTROL));
        ASSERT_TRUE(pumpUntil([&] { return menuCommands[cmd::replace] > 0; }));
      },
      DialogAnswer<ReplaceDialog>([](ReplaceDialog*) { return int(wxID_CANCEL); }));
  EXPECT_EQ(menuCommands[cmd::replace], 1);

  editInPage();
  ASSERT_TRUE(keys.press('g', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return menuCommands[cmd::findNext] > 0; }));
  const size_t tabs = frame->notebook()->GetPageCount();
  ASSERT_TRUE(keys.press('t', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return frame->notebook()->GetPageCount() > tabs; }));

  // Save, after a change: the window's key saves it, and a second save would
  // have found nothing to save and said so.
  editInPage();
  nodeOf(idC)->setAttr(Key::cap, "C by the key");
  frame->articlePane()->hideTip();
  // The tip line stays until it is read, however slow the machine.
  settingsIni->set("tipDuration", "600000");
  struct Restore {
    ~Restore() { settingsIni->remove("tipDuration"); }
  } restore;
  ASSERT_TRUE(keys.press('s', wxMOD_CONTROL));
  const std::string query = "select count(*) from block where id=" + std::to_string(idC) +
                            " and instr(hdr, cast('C by the key' as blob)) > 0";
  // Both runs of a key that ran twice are over once the file has the change.
  EXPECT_TRUE(pumpUntil([&] { return sqliteQuery(path.ToStdString(), query) == "1\n"; }));
  wxStaticText* tip = frame->articlePane()->tipLine();
  EXPECT_EQ(tip ? tip->GetLabel() : wxString(), constantText("s.Saved"));
  // A key whose command is seen last: every command of the keys before has run.
  ASSERT_TRUE(keys.press('t', wxMOD_CONTROL));
  EXPECT_TRUE(pumpUntil([&] { return frame->notebook()->GetPageCount() == tabs + 2; }));
  EXPECT_EQ(frame->notebook()->GetPageCount(), tabs + 2) << "a new tab each press";
  EXPECT_EQ(menuCommands[cmd::findNext], 1);
  EXPECT_EQ(menuCommands[cmd::newTab], 2);
  EXPECT_EQ(menuCommands[cmd::save], 0) << "the window's own key, not the menu's as well";
}

// Text another program offers only in X's own formats (UTF8_STRING or STRING,
// as xclip and terminals offer it) pastes into the page from the Edit menu
// and with Ctrl+V, 2 MB of it too.
TEST_F(WindowKeysTest, TextOfferedOnlyInTheXFormatsPastes) {
  editInPage();
  auto selectArticle = [&] {
    return run("getSelection().selectAllChildren(document.getElementById('text')), 'ok'") == "ok";
  };
  const struct {
    const char* target;
    bool menu;
  } offers[] = {{"UTF8_STRING", true}, {"STRING", true}, {"UTF8_STRING", false}};
  for (const auto& o : offers) {
    const std::string text =
        std::string("Pasted as ") + o.target + (o.menu ? " from the menu" : " with the key");
    SCOPED_TRACE(text);
    ClipboardOffer offer(text, o.target);
    ASSERT_TRUE(offer.ready);
    ASSERT_TRUE(selectArticle());
    if (o.menu) {
      ASSERT_TRUE(pumpUntil([&] { return frame->currentPage()->canPaste(); }));
      menu(cmd::paste);
    } else {
      frame->currentPage()->focusWebControl();
      ASSERT_TRUE(keys.press('v', wxMOD_CONTROL));
    }
    EXPECT_TRUE(pumpUntil([&] { return articleText() == wxString::FromUTF8(text); })) << articleText();
  }

  // 2 MB of lines in xclip's own formats.
  std::string big;
  for (int line = 0; big.size() < (2u << 20); ++line)
    big += "Line " + std::to_string(line) + " of the paste\n";
  ClipboardOffer offer(big, "");
  ASSERT_TRUE(offer.ready);
  ASSERT_TRUE(selectArticle());
  menu(cmd::paste);
  std::string inPage = big;
  inPage.erase(std::remove(inPage.begin(), inPage.end(), '\n'), inPage.end());
  EXPECT_TRUE(pumpUntil([&] {
    return run("String(document.getElementById('text').textContent.length)") ==
           wxString::Format("%zu", inPage.size());
  })) << run("String(document.getElementById('text').textContent.length)")
      << " of " << inPage.size();
  EXPECT_EQ(run("document.getElementById('text').textContent.slice(-40)"),
            wxString::FromUTF8(inPage.substr(inPage.size() - 40)));
}
