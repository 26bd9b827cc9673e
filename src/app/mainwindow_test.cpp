// The main window in this test process: its outline, groups bar and tabs
// following the document, driven as the window gets its commands (posted
// events, tool clicks, menu commands) and read back.
#include "app/mainwindow_test.h"

namespace {

// Found as a user would: a node outside the loaded group was shown in the
// page while the tree kept the other group, and Back, Forward and the
// navigation mode's switch did nothing.
TEST_F(MainWindowTest, NodesOutsideTheGroupBackForwardAndNavigationMode) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  GroupContainer* groups = frame->groupContainer();
  ASSERT_TRUE(groups->addGroupAtEnd(idA));
  ASSERT_TRUE(groups->showNodeInGroup(idA, nullptr));
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA); })) << frame->currentPage()->getCurrentUrl();

  // The tree is asked for C, which group A does not hold: it posts 1424.
  frame->treePanel()->selectNode(nodeOf(idC), true);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC) && groupShown() == 1 && treeSelection() == idC; }))
      << "group " << groupShown() << ", tree " << treeSelection() << ", page "
      << frame->currentPage()->getCurrentUrl();

  // Back shows A again in its own group; Forward returns to C.
  ASSERT_TRUE(pumpUntil([&] { return toolEnabled(pagecmd::back); }))
      << frame->currentPage()->historyBox()->count() << " entries";
  EXPECT_FALSE(toolEnabled(pagecmd::forward));
  tool(pagecmd::back);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA) && groupShown() == idA && treeSelection() == idA; }))
      << "group " << groupShown() << ", tree " << treeSelection();
  EXPECT_TRUE(toolEnabled(pagecmd::forward));
  tool(pagecmd::forward);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC) && groupShown() == 1 && treeSelection() == idC; }));

  // Navigation mode takes the address box, Reload, Back and Forward away, and gives them back.
  TabPage* page = frame->currentPage();
  frame->navigator()->toggleNavMode();
  EXPECT_FALSE(page->isNavigationEnabled());
  for (int id : {pagecmd::back, pagecmd::forward, pagecmd::reload}) EXPECT_FALSE(toolEnabled(id)) << id;
  EXPECT_FALSE(page->historyBox()->IsEnabled());
  frame->navigator()->toggleNavMode();
  EXPECT_TRUE(page->isNavigationEnabled());
  EXPECT_TRUE(toolEnabled(pagecmd::back));
  EXPECT_TRUE(toolEnabled(pagecmd::reload));
  EXPECT_TRUE(page->historyBox()->IsEnabled());

  // A page that forgot its node shows the tree's selection when reloaded.
  page->showNode(nullptr, 0);
  page->reload();
  EXPECT_TRUE(pumpUntil([&] { return pageShows(idC); }));
}

// Found as a user would: Save, Save as and Close looked enabled with no
// document and did nothing; the node tools of the outline likewise.
TEST_F(MainWindowTest, DocumentCommandsAreEnabledOnlyWithADocument) {
  wxMenuBar* bar = frame->GetMenuBar();
  const int documentItems[] = {cmd::save, cmd::saveAs, cmd::closeDocument};
  wxAuiToolBar* navTools = frame->navigator()->toolBar();
  auto update = [&] {
    frame->UpdateWindowUI();  // the menus as they are updated when opened
    navTools->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
  };
  update();
  for (int id : documentItems) EXPECT_FALSE(bar->IsEnabled(id)) << id;
  EXPECT_TRUE(bar->IsEnabled(cmd::newDocument));
  EXPECT_TRUE(bar->IsEnabled(cmd::open));
  for (int id : Navigator::toolIds) EXPECT_FALSE(navTools->GetToolEnabled(id)) << id;

  menu(cmd::newDocument);
  ASSERT_TRUE(frame->document()->isOpen());
  update();
  for (int id : documentItems) EXPECT_TRUE(bar->IsEnabled(id)) << id;
  for (int id : Navigator::toolIds)
    EXPECT_EQ(navTools->GetToolEnabled(id), id == Navigator::cmdNavMode || TreePanel::handlesCommand(id))
        << id;

  menu(cmd::closeDocument);
  ASSERT_FALSE(frame->document()->isOpen());
  update();
  for (int id : documentItems) EXPECT_FALSE(bar->IsEnabled(id)) << id;
  for (int id : Navigator::toolIds) EXPECT_FALSE(navTools->GetToolEnabled(id)) << id;
}

// A file that fails to open leaves no path behind: File > New then makes a
// document without one, whose save asks for a name (cancelled here) and
// writes nothing to the missing file's path.
TEST_F(MainWindowTest, NewDocumentAfterAFailedOpenHasNoPath) {
  const wxString missing = wxString::FromUTF8(*folder + "/missing.vesk");
  ASSERT_FALSE(wxFileExists(missing));
  EXPECT_FALSE(frame->openDocument(missing));
  EXPECT_TRUE(frame->document()->fileName.empty());
  menu(cmd::newDocument);
  ASSERT_TRUE(frame->document()->isOpen());
  EXPECT_TRUE(frame->document()->fileName.empty());
  frame->document()->getNode(2)->setAttr(Key::cap, "typed");
  wxCommandEvent save(wxEVT_MENU, cmd::save);
  save.SetInt(-1);  // the menu item's save
  frame->GetEventHandler()->ProcessEvent(save);
  EXPECT_FALSE(wxFileExists(missing)) << "saved to the path of the failed open";
  EXPECT_TRUE(frame->document()->fileName.empty());
  EXPECT_TRUE(frame->document()->isModified());
  frame->document()->close();
}

// A document whose "Glay" is 1 shows the horizontal groups bar, and a new
// document made from that window keeps the horizontal form.
TEST_F(MainWindowTest, TheGroupsBarFormComesWithTheDocument) {
  const wxString path = makeDocument();
  {
    Database doc(nullptr);
    ASSERT_EQ(doc.open(path), 0);
    doc.setProjectInt(Key::Glay, 1);
    ASSERT_TRUE(doc.saveAll());
  }
  ASSERT_TRUE(frame->openFile(path));
  IGroupContainer* form = frame->groupContainer()->groupContainer();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isHorizontal());
  EXPECT_EQ(groupShown(), 1) << "the root is the first group";

  menu(cmd::newDocument);
  MainFrame* made = nullptr;
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* other = dynamic_cast<MainFrame*>(window); other && other != frame) made = other;
  ASSERT_NE(made, nullptr) << "the new document's window";
  EXPECT_EQ(made->document()->getProjectInt(Key::Glay), 1);
  ASSERT_NE(made->groupContainer()->groupContainer(), nullptr);
  EXPECT_TRUE(made->groupContainer()->groupContainer()->isHorizontal());
  made->Destroy();
  pumpFor(100);
}

TEST_F(MainWindowTest, TabTitlesAreCutToTheSetting) {
  struct Row {
    const char* setting;
    std::string title, expected;
  } rows[] = {
      {"20", "file:///home/user/notes/a-longr.html", "...otes/a-longr.html"},
      {"20", "A caption of thirty-two letters.", "A caption of thir..."},
      {"20", "Exactly twenty chars", "Exactly twenty chars"},
      {"3", "A caption of thirty-two letters.", "A caption of thirty-two letters."},
      {nullptr, "A caption of thirty-two letters.", "A caption of thirty-two letters."},
  };
  for (const Row& row : rows) {
    if (row.setting)
      settingsIni->set("maxTitleLen", row.setting);
    else
      settingsIni->remove("maxTitleLen");
    EXPECT_EQ(MainFrame::shortenTitle(row.title).ToStdString(), row.expected) << row.setting;
  }
  settingsIni->remove("maxTitleLen");
  EXPECT_EQ(rows[0].title.size(), 36u);
  EXPECT_EQ(rows[1].title.size(), 32u);
}

// New tabs go after the selected one in the current group (1 without one)
// and show the close button; re-labelling asks every page.
TEST_F(MainWindowTest, NewTabsAndTheirLabels) {
  wxAuiNotebook* book = frame->notebook();
  EXPECT_EQ(dynamic_cast<TabPage*>(book->GetPage(0))->group(), 1) << "the first page";
  EXPECT_EQ(frame->newTab(false)->group(), 1) << "no group selected";
  EXPECT_TRUE(book->GetWindowStyleFlag() & wxAUI_NB_CLOSE_ON_ACTIVE_TAB);
  ASSERT_TRUE(frame->openFile(makeDocument()));
  while (book->GetPageCount() < 3) frame->newTab(false);
  book->SetSelection(0);
  TabPage* made = frame->newTab(true);
  EXPECT_EQ(book->GetPageIndex(made), 1);
  EXPECT_EQ(book->GetSelection(), 1);
  EXPECT_EQ(book->GetPageText(1), constantText("t.NewTab"));

  Node* a = nodeOf(idA);
  dynamic_cast<TabPage*>(book->GetPage(0))->showNode(a, 1);
  dynamic_cast<TabPage*>(book->GetPage(2))->showNode(a, 1);
  dynamic_cast<TabPage*>(book->GetPage(3))->showNode(nodeOf(idC), 1);
  a->setAttr(Key::cap, "A renamed");
  EXPECT_EQ(frame->refreshTabsOfNode(a), 4);
  EXPECT_EQ(book->GetPageText(0), "A renamed");
  EXPECT_EQ(book->GetPageText(2), "A renamed");
  EXPECT_NE(book->GetPageText(3), "A renamed");
  frame->showWelcomeInCurrentTab();
  EXPECT_EQ(book->GetPageText(1), constantText("s.Welcome"));
}

// Deleting a branch that another tab shows: that tab goes blank, the
// selected tab shows the neighbour, and the saved file has no rows left.
TEST_F(MainWindowTest, DeletingABranchThatASecondTabShows) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  TreePanel* tree = frame->treePanel();
  tree->message = [](const wxString&, long) { return int(wxYES); };
  frame->treePanel()->selectNode(nodeOf(idA), false);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA); }));
  TabPage* second = frame->newTab(false);
  second->showNode(nodeOf(idB), 1);
  ASSERT_TRUE(pumpUntil([&] { return second->browser()->IsContentLoaded(); }));

  frame->navigator()->toggleNavMode();  // the page does not follow the tree; the command ends the mode
  wxCommandEvent remove(wxEVT_MENU, treecmd::deleteNode);
  tree->GetEventHandler()->ProcessEvent(remove);
  EXPECT_FALSE(tree->isNavigationMode());
  EXPECT_EQ(frame->document()->getNode(idA), nullptr);
  EXPECT_EQ(second->node(), nullptr);
  EXPECT_EQ(frame->notebook()->GetPageText(1), constantText("t.NewTab"));
  EXPECT_TRUE(pumpUntil([&] { return second->getCurrentUrl() == "about:blank"; })) << second->getCurrentUrl();
  EXPECT_TRUE(pumpUntil([&] { return pageShows(idC); })) << "the neighbour";
  ASSERT_TRUE(frame->save());
  EXPECT_EQ(sqliteQuery(path, "select id from block where id in (" + std::to_string(idA) + "," +
                                  std::to_string(idB) + ")"),
            "");
}

// A subtree cut in one main window and pasted in another, each showing its
// own document: copied with new ids, its order and its links to the copies,
// its image once; both files pass the sqlite3 command line's check.
TEST_F(MainWindowTest, SubtreePastedFromAnotherDocumentsWindow) {
  const wxString target = makeDocument();
  const wxString source = wxString::FromUTF8(*folder + "/source.vesk");
  int32_t idP = 0, idQ = 0, idR = 0, idO = 0;
  {
    Database doc(nullptr);
    doc.initNew();
    doc.fileName = source;
    Node* p = doc.getNode(2);
    p->setAttr(Key::cap, "P");
    Node* q = doc.newNode(p->id);
    q->setAttr(Key::cap, "Q");
    Node* r = doc.newNode(p->id);
    r->setAttr(Key::cap, "R");
    p->setIntList(Key::ch, {q->id, r->id});
    Node* image = doc.newObject("image/png");
    image->setObjectData(std::string("\x89PNG not decoded here", 21), "pic.png");
    idP = p->id, idQ = q->id, idR = r->id, idO = image->id;
    const std::string img = "<img src=\"" + std::to_string(idO) + ".png\">";
    p->setBodyBytes("<a href=\"" + std::to_string(idQ) + "\">q</a><a href=\"" + std::to_string(idR) +
                    "\">r</a>" + img);
    q->setBodyBytes("<a href=\"" + std::to_string(idP) + "\">p</a>" + img);
    ASSERT_TRUE(doc.saveAll());
  }
  ASSERT_TRUE(frame->openFile(target));
  auto* other = new MainFrame("window test 2", wxPoint(300, 0), wxSize(800, 600));
  other->Show();
  ASSERT_TRUE(other->openFile(source));
  ASSERT_NE(frame->document()->serial, other->document()->serial);

  auto command = [](TreePanel* tree, int32_t id, int command) {
    tree->contextItem = tree->findItem(id, false);
    ASSERT_TRUE(tree->contextItem.IsOk()) << id;
    wxCommandEvent event(wxEVT_MENU, command);
    tree->GetEventHandler()->ProcessEvent(event);
  };
  command(other->treePanel(), idP, treecmd::cutNode);
  command(frame->treePanel(), idC, treecmd::pasteBelow);

  Database* doc = frame->document();
  const std::vector<int32_t> top = doc->getNode(1)->getIntList(Key::ch);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0], idA);
  EXPECT_EQ(top[1], idC);
  Node* p = doc->getNode(top[2]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getAttr(Key::cap), "P");
  const std::vector<int32_t> children = p->getIntList(Key::ch);
  ASSERT_EQ(children.size(), 2u);
  Node* q = doc->getNode(children[0]);
  EXPECT_EQ(q->getAttr(Key::cap), "Q");
  EXPECT_EQ(doc->getNode(children[1])->getAttr(Key::cap), "R");
  for (int32_t id : {p->id, children[0], children[1]})
    EXPECT_TRUE(id != idA && id != idB && id != idC) << "new ids";
  const std::string o = p->body().substr(p->body().rfind("src=\"") + 5);
  const int32_t copiedImage = std::atoi(o.c_str());
  ASSERT_GT(copiedImage, 0);
  EXPECT_EQ(p->body(), "<a href=\"" + std::to_string(children[0]) + "\">q</a><a href=\"" +
                           std::to_string(children[1]) + "\">r</a><img src=\"" + std::to_string(copiedImage) +
                           ".png\">");
  EXPECT_EQ(q->body(), "<a href=\"" + std::to_string(p->id) + "\">p</a><img src=\"" +
                           std::to_string(copiedImage) + ".png\">");

  ASSERT_TRUE(frame->save());
  ASSERT_TRUE(other->save());
  const std::string targetFile = target.ToStdString(), sourceFile = source.ToStdString();
  auto sql = [](const std::string& file, const std::string& query) {
    return runCommand({"sqlite3", "-batch", file, query}).out;
  };
  EXPECT_EQ(sql(targetFile, "pragma integrity_check"), "ok\n");
  EXPECT_EQ(sql(sourceFile, "pragma integrity_check"), "ok\n");
  EXPECT_EQ(sql(targetFile, "select id from block where type=2"), std::to_string(copiedImage) + "\n")
      << "the image shown by two pages is copied once";
  // The root, A, B and C, and the three copies.
  EXPECT_EQ(sql(targetFile, "select count(*) from block where type=1"), "7\n");
  EXPECT_NE(sql(targetFile, "select cast(hdr as text) from block where id=" + std::to_string(p->id))
                .find("ch=" + std::to_string(children[0]) + "," + std::to_string(children[1]) + "\n"),
            std::string::npos);
  EXPECT_NE(sql(sourceFile, "select cast(hdr as text) from block where id=" + std::to_string(idP))
                .find("ch=" + std::to_string(idQ) + "," + std::to_string(idR) + "\n"),
            std::string::npos)
      << "the source keeps its subtree";
  other->Destroy();
}

}  // namespace
