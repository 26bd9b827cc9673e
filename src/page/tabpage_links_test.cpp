// The page view's link, image, raw-HTML, date and paste commands against the
// recording browser control: the command events the page receives, the
// dialogs they open (answered by the test), what goes to the page script,
// and the clipboard (another program, xclip, offering text, HTML or a PNG).
#include <gtest/gtest.h>

#include <functional>

#include <wx/mstream.h>
#include <wx/testing.h>

#include "core/dateutil.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "core/urlutil.h"
#include "page/model/pagecommands.h"
#include "page/customstyledialog.h"
#include "page/inserthtmldialog.h"
#include "page/recordingpage_test.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/clipboard.h"
#include "testsupport/window/dialoganswer.h"
#include "testsupport/window/program.h"
#include "testsupport/window/pump.h"
#include "ui/controls/clipboardreader.h"
#include "ui/controls/combourlhistory.h"
#include "ui/dialogs/calendardialog.h"
#include "ui/dialogs/imagelinkdialog.h"
#include "ui/dialogs/messagebox.h"
#include "ui/dialogs/objectviewer.h"
#include "ui/dialogs/urllinkdialog.h"
#include "ui/model/linkaddress.h"

namespace {

// Each test drives a real TabPage whose browser control is a recorder. Commands the page sends to
// its page script end up in `sent`, plain browser calls in `fake->calls`, and `script` lets a test
// play the page script's answers. A test usually calls showOwnPage, sets answers, sends a command
// event and then compares the recorded lines exactly, so a change in the order or the arguments of
// what the page sends shows up as a failure.
class PageCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    clearClipboard();
    document.initNew();
    // The serial appears in page addresses as /doc/7/... and in file image addresses as dbid=7;
    // the expected strings in the tests depend on it.
    document.serial = 7;
    document.fileName = wxString::FromUTF8(folder.file("notes.vesk"));
    ASSERT_TRUE(document.saveAll());
    // managerSwap is built with nullptr, so the global has to be pointed at the fixture's manager
    // here, before the page is created.
    docManager = &manager;
    manager.addWindow(&window);
    manager.setDocument(&window, &document);
    node = document.getNode(2);
    // The call also fills in `fake`, which is null until then; the hook below can be installed
    // only afterwards.
    page = newRecordingPage(&owner, &document, fake);
    // Runs for each command the page sends to its script and writes it down as one line. With
    // param1 "A" and param2 "href=x", the command surroundWith becomes "surroundWith 1=A
    // 2=href=x". An empty parameter leaves no trace, so a missing number in an expected line means
    // that the argument was empty.
    fake->pageScript = [this](FakeWebControl& web, const wxString& command) {
      wxString line = command;
      for (int i = 1; i <= 5; ++i) {
        const wxString v = web.elementValue(wxString::Format("param%d", i));
        if (!v.empty()) line << wxString::Format(" %d=", i) << v;
      }
      // The line shows every non-empty argument, as the page holds them:
      // what a query answered stays until it is written over.
      sent.push_back(line);
      if (script) script(web, command);
    };
  }
  // The page goes first, while the document, the owner and the manager it was working with still
  // exist as members.
  void TearDown() override {
    page->Destroy();
    settle();
    manager.removeWindow(&window);
  }

  // The node's own page with the protocol elements, shown.
  void showOwnPage(const wxString& mime) {
    // The node's type is set before the page shows it, since paste and insert commands depend on
    // it.
    node->setAttr(Key::m, mime);
    page->showNode(node, 1);
    // The recorder loads nothing by itself, so the address is set by hand. It has to agree with
    // serverBaseUrl, the document's serial 7 and node id 2, or the page would count as being away
    // from its node.
    fake->currentUri = "http://localhost:2345/doc/7/1/2";
    // Starting from an empty document drops the parameters and elements of an earlier call, so a
    // test may call this once per case.
    fake->newDocument();
    addProtocolElements(*fake, "...");
    // Kept because the raw HTML test puts the selected elements under this one, as the page script
    // would.
    selection = fake->addElement("div", {{"id", "_selection_"}});
    fake->addElement("div", {{"id", "text"}});
  }
  void command(int id) {
    // ProcessEvent handles the event before it returns, including any dialog it opens, so the
    // recorded lines can be checked straight away.
    wxCommandEvent event(wxEVT_MENU, id);
    page->GetEventHandler()->ProcessEvent(event);
  }
  // The page script answers a query by setting params (1 is the answer).
  void answers(const wxString& query, std::vector<std::pair<int, wxString>> values) {
    // The query and values are captured by copy because the function outlives this call. It stays
    // in force until a test replaces it, and answers just the command that equals the query.
    script = [query, values](FakeWebControl& web, const wxString& command) {
      if (command != query) return;
      for (const auto& [i, v] : values) web.setElementValue(wxString::Format("param%d", i), v);
    };
  }
  // Returns the lines sent after the first one that begins with the query. A prefix is compared
  // because the query's line can carry parameters left from before. The line is added before the
  // check, so the query itself is left out. The result is empty when nothing followed the query
  // and also when it was never sent.
  std::vector<wxString> after(const wxString& query) {
    std::vector<wxString> rest;
    bool seen = false;
    for (const wxString& line : sent) {
      if (seen) rest.push_back(line);
      if (line.StartsWith(query)) seen = true;
    }
    return rest;
  }

  // Members are built from top to bottom and destroyed in reverse. Keep each object above the
  // ScopedGlobal that points to it, and the scratch folder above the document saved in it.
  ScopedGlobal<wxString> dataSwap{dataFolder, QUENVEL_BINARY_DIR "/Data/"};
  ScopedGlobal<uint16_t> portSwap{httpPort, 2345};
  ScopedGlobal<wxString> baseSwap{serverBaseUrl, "http://localhost:2345/"};
  IniPropSimple settings{""};
  ScopedGlobal<IniPropSimple*> settingsSwap{settingsIni, &settings};
  DocManager manager;
  ScopedGlobal<DocManager*> managerSwap{docManager, nullptr};
  wxEvtHandler window;
  ScratchFolder folder{"pagecommands"};
  FakeOwner owner;
  Database document{nullptr};
  Node* node = nullptr;
  // Not owned by a smart pointer: TearDown destroys it.
  TabPage* page = nullptr;
  FakeWebControl* fake = nullptr;
  DomHandle selection = 0;
  std::vector<wxString> sent;
  std::function<void(FakeWebControl&, const wxString&)> script;
};

// ---------------------------------------------------------------- links

TEST_F(PageCommands, TheThreeLinkCases) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, wxString>> state;  // what "getHref" leaves
    const char *offered, *typedUrl, *typedAnchor, *typedText;
    std::vector<wxString> commands;
  } cases[] = {
      {"a plain word",
       {{1, "false"}, {2, "word"}},
       "",
       "http://a.org/x y",
       "",
       "",
       {"surroundWith 1=A 2=href=http://a.org/x%20y"}},
      {"an address selected",
       {{1, "false"}, {2, "http://b.org/"}},
       "http://b.org/",
       "http://b.org/",
       "top",
       "",
       {"surroundWith 1=A 2=href=http://b.org/ 3=id=top"}},
      {"the caret in a link",
       {{1, "true"}, {3, "http://c.org/%FF"}, {4, "old"}},
       "http://c.org/%FF",
       "http://c.org/%FF",
       "",
       "",
       {"setTagAttr 1=A 2=href 3=http://c.org/%FF 4=old", "setTagAttr 1=A 2=id 4=old"}},
      {"nothing selected",
       {{1, "false"}},
       "",
       "http://d.org/a%20b",
       "",
       "",
       {"insertHTML 1=<a href=\"http://d.org/a%20b\">http://d.org/a b</a>"}},
      {"only an anchor", {{1, "false"}}, "", "", "here", "", {"insertHTML 1=<a id=\"here\">here</a>"}},
      {"an escaped text",
       {{1, "false"}},
       "",
       "12",
       "",
       "A <b> & \"c\"",
       {"insertHTML 1=<a href=\"12\">A &lt;b&gt; &amp; &quot;c&quot;</a>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh page for each row, so that parameters left by the row before do not turn up in the
    // expected lines.
    showOwnPage("text/html");
    sent.clear();
    answers("getHref", c.state);
    wxString offered;
    wxTEST_DIALOG({ command(pagecmd::link); }, DialogAnswer<UrlLinkDialog>([&](UrlLinkDialog* dialog) {
                    offered = dialog->urlBox->GetValue();
                    if (dialog->getUrl() != c.typedUrl)
                      dialog->urlBox->SetValue(wxString::FromUTF8(c.typedUrl));
                    dialog->anchorBox->SetValue(c.typedAnchor);
                    dialog->mode = 3;
                    // One answer serves all the rows, so the text is filled in just where the
                    // dialog lets the user enter it.
                    if (dialog->shownTextBox->IsEnabled())
                      dialog->shownTextBox->SetValue(wxString::FromUTF8(c.typedText));
                    return int(kResultOk);
                  }));
    EXPECT_EQ(offered, linkDisplayUrl(c.offered));
    // In the row with the caret in a link, "4=old" is left from the query's answer. The id command
    // has no "3=" because the anchor was left empty, yet it is still sent.
    EXPECT_EQ(after("getHref"), c.commands);
  }
}

TEST_F(PageCommands, UnlinkAndCancelSendNothingElse) {
  showOwnPage("text/html");
  answers("getHref", {{1, "true"}, {3, "http://a.org/"}});
  wxTEST_DIALOG({ command(pagecmd::link); }, DialogAnswer<UrlLinkDialog>([](UrlLinkDialog*) {
                  return int(UrlLinkDialog::kResultUnlink);
                }));
  EXPECT_EQ(after("getHref"), (std::vector<wxString>{"unlink 1=true 3=http://a.org/"}));
  // Needed before the next round: after() starts from the first getHref line, so the first round's
  // unlink would otherwise be counted again.
  sent.clear();
  wxTEST_DIALOG({ command(pagecmd::link); },
                DialogAnswer<UrlLinkDialog>([](UrlLinkDialog*) { return int(kResultCancel); }));
  EXPECT_TRUE(after("getHref").empty());
  sent.clear();
  command(pagecmd::unlink);
  // Comparing the whole list shows that the direct command sends no getHref first. Its parameters
  // are those the earlier answer left in the page.
  EXPECT_EQ(sent, (std::vector<wxString>{"unlink 1=true 3=http://a.org/"}));
}

// ---------------------------------------------------------------- images

TEST_F(PageCommands, EmbeddedImagesChangeInPlaceOthersAreReplaced) {
  showOwnPage("text/html");
  // A data: address marks an embedded image. The alignment is given in capitals and must still be
  // found in the list, as entry 0.
  answers("getImgSrc", {{1, "data:image/png;base64,AAAA"}, {2, "LEFT"}, {4, "old alt"}});
  int shownAlign = -1;
  wxTEST_DIALOG({ command(pagecmd::image); }, DialogAnswer<ImageLinkDialog>([&](ImageLinkDialog* dialog) {
                  shownAlign = dialog->alignList->GetSelection();
                  dialog->alignList->SetSelection(3);
                  dialog->altBox->SetValue("a <new> & alt");
                  return int(kResultOk);
                }));
  EXPECT_EQ(shownAlign, 0);
  // An embedded image gets one setAttr per changed attribute rather than new HTML. The alternative
  // text is passed as a plain value, so its < and & stay unescaped here.
  EXPECT_EQ(after("getImgSrc"), (std::vector<wxString>{"setAttr 1=align 2=middle 4=old alt",
                                                       "setAttr 1=alt 2=a <new> & alt 4=old alt"}));

  sent.clear();
  // An image with an ordinary address is inserted anew. The size "20,30" comes back as
  // width:20;height:30, and the dbid of 3 is replaced by this document's 7.
  answers("getImgSrc", {{1, "/file/pics/a.png?dbid=3"}, {2, "right"}, {3, "20,30"}, {4, "A"}, {5, "k"}});
  ImageLinkValues shown;
  wxTEST_DIALOG({ command(pagecmd::image); }, DialogAnswer<ImageLinkDialog>([&](ImageLinkDialog* dialog) {
                  shown = dialog->getValues();
                  return int(kResultOk);
                }));
  EXPECT_EQ(shown.url, "/file/pics/a.png?dbid=7") << "the current document's serial";
  EXPECT_EQ(shown.cssClass + "|" + shown.alt, "k|A") << "class and alternative text keep their places";
  // Everything after the closing > is left over from the query's answer: insertHTML writes param1
  // alone.
  EXPECT_EQ(after("getImgSrc"),
            (std::vector<wxString>{
                "insertHTML 1=<img src=\"/file/pics/a.png?dbid=7\" align=\"right\" class=\"k\" "
                "name=\"_rel_\" alt=\"A\" style=\"width:20;height:30;\"> 2=right 3=20,30 4=A 5=k"}));
}

// The class label of the image dialog opens the document's class chooser;
// its choice goes into the class box and from there into the new image.
TEST_F(PageCommands, TheImageClassComesFromTheDocumentsClassChooser) {
  // The class chooser contains a style preview with a browser of its own; the recorder takes its
  // place there too.
  ScopedGlobal<StyleEditPreviewPanel::ControlFactory> preview(
      StyleEditPreviewPanel::testSeamBrowserFactory,
      [](wxWindow* parent, wxWindowID id) { return new FakeWebControl(parent, id); });
  // Three rules, two of them for classes. The rule for #x must not be offered in the list.
  document.getStyleNode()->setBodyText(".frame {border: 1px} .wide:hover {x:y} #x {c:d}");
  showOwnPage("text/html");
  answers("getImgSrc", {{1, ""}});
  std::vector<wxString> listed;
  // The first answer presses the button that opens the chooser, so the second answer is used up
  // while the first is still running. The answers must be listed in the order in which the dialogs
  // open.
  wxTEST_DIALOG({ command(pagecmd::image); }, DialogAnswer<ImageLinkDialog>([](ImageLinkDialog* dialog) {
                  dialog->urlBox->SetValue("http://e.org/a.png");
                  pressButton(dialog, ImageLinkDialog::kIdChooseClass);
                  return int(kResultOk);
                }),
                DialogAnswer<CustomStyleDialog>([&](CustomStyleDialog* chooser) {
                  for (unsigned i = 0; i < chooser->classList->GetCount(); ++i)
                    listed.push_back(chooser->classList->GetString(i));
                  chooser->classList->SetStringSelection(".wide:hover");
                  return int(kResultOk);
                }));
  EXPECT_EQ(listed, (std::vector<wxString>{".frame", ".wide:hover"}));
  // Of the chosen ".wide:hover" only "wide" reaches the class attribute: the dot and the part from
  // the colon on belong to the selector, not to the class name.
  EXPECT_EQ(after("getImgSrc"),
            (std::vector<wxString>{
                "insertHTML 1=<img src=\"http://e.org/a.png\" align=\"bottom\" class=\"wide\">"}));
}

TEST_F(PageCommands, AChangedStyleSheetReloadsThePageWhateverTheResult) {
  // Replaces the chooser dialog by a function that reports changed styles and no chosen class,
  // which leaves the reload as the one effect to look for.
  ScopedGlobal<ImageLinkDialog::ClassChooser> chooser(ImageLinkDialog::classChooser(),
                                                      [](wxWindow*, Database*) {
                                                        ImageLinkDialog::ClassChoice choice;
                                                        choice.stylesChanged = true;
                                                        return choice;
                                                      });
  showOwnPage("text/html");
  // Drops the calls made while the page was first shown, so that the OpenURI found below comes
  // from the command.
  fake->calls.clear();
  wxTEST_DIALOG({ command(pagecmd::image); }, DialogAnswer<ImageLinkDialog>([](ImageLinkDialog* dialog) {
                  pressButton(dialog, ImageLinkDialog::kIdChooseClass);
                  return int(kResultCancel);
                }));
  EXPECT_TRUE(after("getImgSrc").empty());
  ASSERT_FALSE(fake->calls.empty());
  EXPECT_TRUE(fake->calls.back().StartsWith("OpenURI http://localhost:2345/doc/7/1/2")) << fake->calls.back();
}

// A tab that shows a stored object the chooser removes lets go of it: its
// history never hands the freed node out again.
TEST_F(PageCommands, RemovingAnObjectATabShowsFreesNothingItReads) {
  Node* object = document.newObject("image/png");
  // The id is copied now because the node is gone after the removal, and `object` must not be read
  // from then on.
  const int32_t id = object->id;
  showOwnPage("text/html");
  // Two location changes, the node's page and then the object's address, give the history its two
  // entries.
  fake->emit(WEB_EVT_LOCATION_CHANGE, fake->currentUri);
  fake->currentUri = wxString::Format("http://localhost:2345/doc/7/1/%d", int(id));
  fake->emit(WEB_EVT_LOCATION_CHANGE, fake->currentUri);
  ASSERT_EQ(page->historyBox()->count(), 2);
  // Three dialogs, one inside the other: the image dialog opens the object viewer, and its remove
  // command asks for confirmation. The viewer and the image dialog are both cancelled, but the
  // removal stands.
  wxTEST_DIALOG({ command(pagecmd::image); }, DialogAnswer<ImageLinkDialog>([&](ImageLinkDialog* dialog) {
                  pressButton(dialog, ImageLinkDialog::kIdChooseImported);
                  return int(kResultCancel);
                }),
                DialogAnswer<ObjectViewer>([&](ObjectViewer* viewer) {
                  viewer->list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                  wxCommandEvent remove(wxEVT_MENU, ObjectViewer::kIdRemove);
                  viewer->GetEventHandler()->ProcessEvent(remove);
                  return int(kResultCancel);
                }),
                DialogAnswer<MyMessage>([](MyMessage*) { return int(kResultYes); }));
  EXPECT_EQ(document.getNode(id), nullptr);
  EXPECT_EQ(page->historyBox()->count(), 1);
  // Steps back once and forward twice, past the end of the shortened history, to give a stale
  // entry the chance to appear.
  for (int tool : {int(pagecmd::back), int(pagecmd::forward), int(pagecmd::forward)}) {
    wxCommandEvent click(wxEVT_TOOL, tool);
    page->GetEventHandler()->ProcessEvent(click);
  }
  // Only pointers are compared, so the check itself reads no node.
  EXPECT_TRUE(page->node() == nullptr || page->node() == node);
}

// ---------------------------------------------------------------- raw HTML and the date

TEST_F(PageCommands, RawHtmlTakesTheSelectionOutOnlyAfterOk) {
  showOwnPage("text/html");
  // Plays the page script's part: it puts a copy of the selected content under the _selection_
  // element and sets param1. That "1" is still there when deleteSelectedHtml is sent, hence "1=1"
  // below.
  script = [this](FakeWebControl& web, const wxString& command) {
    if (command != "getSelectedHtml") return;
    DomHandle b = web.addElement("b", {}, selection);
    web.addText("bold & <tag>", b);
    web.setElementValue("param1", "1");
  };
  wxString started;
  wxTEST_DIALOG({ command(pagecmd::insertHtml); },
                DialogAnswer<InsertHTMLDialog>([&](InsertHTMLDialog* dialog) {
                  started = dialog->getHtml();
                  return int(kResultCancel);
                }));
  // The dialog starts with the elements turned back into source, so the text's & and < appear
  // escaped.
  EXPECT_EQ(started, "<b>bold &amp; &lt;tag&gt;</b>");
  EXPECT_TRUE(after("getSelectedHtml").empty()) << "Cancel leaves the article as it was";
  sent.clear();
  wxTEST_DIALOG({ command(pagecmd::insertHtml); },
                DialogAnswer<InsertHTMLDialog>([&](InsertHTMLDialog* dialog) {
                  EXPECT_EQ(dialog->documentSerial, 7);
                  dialog->editBox->SetValue("<p onclick=\"x()\">typed</p><script>kept()</script>");
                  return int(kResultOk);
                }));
  // The order matters: the selection is deleted first and the typed HTML then goes in at its
  // place.
  EXPECT_EQ(after("getSelectedHtml"),
            (std::vector<wxString>{"deleteSelectedHtml 1=1",
                                   "insertHTML 1=<p onclick=\"x()\">typed</p><script>kept()</script>"}))
      << "what the user types is kept as typed";
}

TEST_F(PageCommands, TheDateGoesInAsText) {
  showOwnPage("text/html");
  // Two rounds: OK with markup typed as the time, which must arrive escaped, and Cancel, for which
  // the empty expected line means that nothing is sent.
  for (const auto& [answer, time, expected] :
       {std::tuple<int, const char*, const char*>{kResultOk, "<b>9:30</b>",
                                                  "insertHTML 1=DATE &lt;b&gt;9:30&lt;/b&gt;"},
        {kResultCancel, "", ""}}) {
    sent.clear();
    wxTEST_DIALOG({ command(pagecmd::insertDate); },
                  DialogAnswer<CalendarDialog>([&](CalendarDialog* dialog) {
                    dialog->addTimeBox->SetValue(true);
                    dialog->timeText->SetValue(time);
                    return answer;
                  }));
    // Today's date is known only at run time, so it is formatted with the program's own pattern
    // and put in for the DATE mark.
    const wxString date = formatDate(wxDateTime::Now(), constantText("formatDate"));
    wxString line = expected;
    line.Replace("DATE", date);
    EXPECT_EQ(sent, line.empty() ? std::vector<wxString>{} : std::vector<wxString>{line});
  }
}

// ---------------------------------------------------------------- pastes

TEST_F(PageCommands, PastedTextByTheNodesType) {
  // The offering program has to stay alive while the pastes read from it, so the object lives to
  // the end of the test.
  ClipboardOffer offer("a < b\r\nc & d", "");
  ASSERT_TRUE(offer.ready);
  showOwnPage("text/plain");
  command(cmd::paste);
  command(cmd::pasteText);
  // Both commands give the same result for plain text: < and & are escaped and the \r\n becomes
  // one <br>.
  EXPECT_EQ(sent, (std::vector<wxString>{"insertHTML 1=a &lt; b<br>c &amp; d",
                                         "insertHTML 1=a &lt; b<br>c &amp; d"}));
  sent.clear();
  command(pagecmd::pasteWithSource);
  // The clipboard names no source here, so the page puts about:blank in front, separated from the
  // text by two line breaks.
  EXPECT_EQ(sent, (std::vector<wxString>{"insertHTML 1=about:blank<br><br>a &lt; b<br>c &amp; d"}));
  // Away from the node's page the browser pastes by itself.
  fake->currentUri = "https://example.org/";
  // Changing the address alone tells the page nothing; the event makes it notice that it has left
  // its node.
  fake->emit(WEB_EVT_LOCATION_CHANGE, fake->currentUri);
  fake->calls.clear();
  command(cmd::paste);
  command(cmd::selectAll);
  command(cmd::copy);
  command(cmd::cut);
  EXPECT_EQ(fake->calls, (std::vector<wxString>{"Paste", "SelectAll", "CopySelection", "CutSelection"}));
}

TEST_F(PageCommands, HtmlFromAnotherProgramComesInWithoutScript) {
  ClipboardOffer offer(
      "<div id=\"text\"><p onmouseover=\"steal()\">Hello <a href=\"javascript:alert(1)\">x</a></p>"
      "<script>alert(2)</script><img src=\"http://127.0.0.1:2345/file/pics/a.png?dbid=3\" "
      "name=\"_rel_\"></div>",
      "text/html");
  ASSERT_TRUE(offer.ready);
  showOwnPage("text/html");
  EXPECT_TRUE(clipboardHasHtml(page));
  command(cmd::paste);
  // The wrapping div with id "text", the event handler, the javascript: address and the script
  // element are gone. The image address has the host and port of the running server, so it is cut
  // down to its path, and its dbid changes from 3 to 7.
  EXPECT_EQ(sent, (std::vector<wxString>{"insertHTML 1=<p>Hello <a>x</a></p>"
                                         "<img name=\"_rel_\" src=\"/file/pics/a.png?dbid=7\">"}));
  sent.clear();
  command(pagecmd::pasteWithSource);
  // In an HTML node the source is a link in a div of its own ahead of the content, not plain text
  // with line breaks.
  EXPECT_EQ(sent,
            (std::vector<wxString>{"insertHTML 1=<div class=\"sourceUrl\"><a href=\"about:blank\">about:blank"
                                   "</a></div><p>Hello <a>x</a></p><img name=\"_rel_\" "
                                   "src=\"/file/pics/a.png?dbid=7\"><br>"}));
}

TEST_F(PageCommands, APastedBitmapBecomesAStoredImage) {
  wxImage image(3, 2);
  image.SetRGB(0, 0, 255, 0, 0);
  wxMemoryOutputStream out;
  ASSERT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
  std::string png(size_t(out.GetSize()), '\0');
  out.CopyTo(png.data(), png.size());
  ClipboardOffer offer(png, "image/png");
  ASSERT_TRUE(offer.ready);
  // Makes the pasted picture a JPEG, although the clipboard offers a PNG.
  settings.set("imgPaste", "jpg,link");
  showOwnPage("text/html");
  command(cmd::paste);
  ASSERT_EQ(sent.size(), 1u);
  long id = 0;
  // Takes the new object's id from the address: from <img src="12.jpg" the text after the first
  // quote and before the first dot is 12.
  ASSERT_TRUE(sent[0].AfterFirst('"').BeforeFirst('.').ToLong(&id)) << sent[0];
  Node* stored = document.getNode(int32_t(id));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(sent[0], wxString::Format("insertHTML 1=<img src=\"%ld.jpg\" align=\"bottom\">", id));
  EXPECT_EQ(stored->getAttr(Key::fname), wxString::Format("clip-%ld.jpg", id));
  EXPECT_EQ(stored->getAttr(Key::m), "image/jpeg");
  // The first three bytes of a JPEG file, which shows that the picture was converted and not just
  // renamed.
  EXPECT_EQ(stored->body().substr(0, 3), "\xFF\xD8\xFF");
  settings.set("imgPaste", "");
  ClipboardReader reader(page);
  // Called directly, with a file name. The image takes the next id and is stored as a bitmap, and
  // the given name keeps its ending: shot.gif becomes shot.gif.bmp.
  EXPECT_EQ(page->storeClipboardImage(reader, "shot.gif", false), wxString::Format("%ld.bmp", id + 1));
  EXPECT_EQ(document.getNode(int32_t(id + 1))->getAttr(Key::fname), "shot.gif.bmp");
  EXPECT_EQ(document.getNode(int32_t(id + 1))->body().substr(0, 2), "BM");
}

// ---------------------------------------------------------------- history, selection, addresses

TEST_F(PageCommands, HistoryAndSelectionCommandsAndAbsoluteLinks) {
  showOwnPage("text/html");
  page->undo();
  page->redo();
  page->selectAll();
  EXPECT_EQ(sent, (std::vector<wxString>{"undo", "redo", "selectAll"}));
  EXPECT_EQ(page->absoluteUrl("/H/o.gif"), "http://localhost:2345/H/o.gif");
  // A relative address replaces the last part of the page's own: /doc/7/1/2 with 12.png gives
  // /doc/7/1/12.png.
  EXPECT_EQ(page->absoluteUrl("12.png"), "http://localhost:2345/doc/7/1/12.png");
  fake->currentUri = "https://example.org/news/today.html";
  fake->emit(WEB_EVT_LOCATION_CHANGE, fake->currentUri);
  sent.clear();
  fake->calls.clear();
  page->undo();
  page->selectAll();
  // Away from the node's page there is no page script to talk to: undo does nothing at all, and
  // selectAll goes to the browser instead.
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(fake->calls, (std::vector<wxString>{"SelectAll"}));
  fake->newDocument();
  DomHandle p = fake->addElement("p", {});
  fake->addText("see ", p);
  fake->addText("this", fake->addElement("a", {{"href", "other.html"}, {"onclick", "x()"}}, p));
  fake->addElement("script", {{"src", "/s.js"}});
  // The relative href is completed from the current address, today.html giving way to other.html,
  // while the onclick and the script element are left out.
  EXPECT_EQ(page->getPageHtml(), "<p>see <a href=\"https://example.org/news/other.html\">this</a></p>");
  fake->newDocument();
  EXPECT_EQ(page->getPageHtml(), "<br>") << "an empty body";
}

}  // namespace
