// The preferences dialog opened from Tools > Preferences of a main window on
// a real document: OK stores the settings file and the document's look,
// queues the broadcasts and restarts the autosave timer; Cancel and the close
// box store nothing; the list editors' edits.
#include "app/preferencesdialog_test.h"

// Changes fields on the settings page and edits all three lists in one visit, then checks each
// place the result must reach: the mask, the saved file, the queued commands, the timer and the
// recent list.
TEST_F(PreferencesTest, OkStoresTheSettingsQueuesTheBroadcastsAndRestartsTheTimer) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  const std::string added = scratch->file("new one.vesk");
  // The file has to exist, because the chooser opened by the Add button accepts existing files
  // only.
  std::ofstream(added) << "x";
  // The lambda runs while the dialog is modal. When this call returns, the fixture's ended and
  // mask hold the dialog's result.
  openPreferences([&](PreferencesDialog* d) {
    UserSettingsPanel* p = d->settingsPage;
    EXPECT_TRUE(p->saveWinStatesCheck->GetValue());
    EXPECT_TRUE(p->quickCheck->GetValue());
    // The fixture's settings have no autosave key, so these are the defaults: off, with 5 minutes.
    EXPECT_FALSE(p->autosaveCheck->GetValue());
    EXPECT_EQ(p->autosaveMinutes->GetValue(), 5);
    p->autosaveCheck->SetValue(true);
    p->autosaveMinutes->SetValue(7);
    p->maxRecent->SetValue(2);
    p->maxTextHistory->SetValue(30);
    p->quickCheck->SetValue(false);
    p->saveWinStatesCheck->SetValue(false);
    p->jpgRadio->SetValue(true);
    // The three list editors, from their links.
    wxTEST_DIALOG(pressButton(p, kIdFavourites), EditList<FavouriteFilesDialog>([&](wxTextCtrl* field) {
                    EXPECT_EQ(field->GetValue(), "/f/old.vesk\n");
                    // The chooser is answered from inside the list editor's own answer, so three
                    // modal dialogs are nested at this point.
                    wxTEST_DIALOG(pressButton(field->GetParent(), kIdAddFile),
                                  ChooseFile(wxString::FromUTF8(added)));
                    EXPECT_EQ(field->GetValue(), wxString::FromUTF8("/f/old.vesk\n" + added + "\n"));
                  }));
    wxTEST_DIALOG(pressButton(p, kIdWebSearchEngines), EditList<SearchEngineDialog>([](wxTextCtrl* field) {
                    EXPECT_EQ(field->GetValue(), "G, http://g.example/?q=%s\n");
                    field->Clear();
                    // Three kinds of line: a name with a stray space, an address without a name,
                    // and a name without an address. The first two are kept and the last is
                    // dropped.
                    field->WriteText("A , http://a.example/?q=%s\nonly.example/%s\nDropped,\n");
                  }));
    wxTEST_DIALOG(pressButton(p, kIdSearchTexts), EditList<SearchEngineDialog>([](wxTextCtrl* field) {
                    // The stored entry has no name, so the editor shows "*" for it.
                    EXPECT_EQ(field->GetValue(), "*, http://s.example/?q=%s\n");
                    field->Clear();
                    field->WriteText("A,X\nB,Y\n");
                  }));
    pressButton(d, kIdOk);
  });
  EXPECT_EQ(ended, kResultOk);
  // The comparison is exact: the edited search lists, the image format and the two unticked boxes
  // must add no bits.
  EXPECT_EQ(mask, uint32_t(Prefs::textHistoryChanged | Prefs::recentMaxChanged | Prefs::autosaveChanged |
                           Prefs::favouritesChanged));

  const std::string file = savedSettings();
  // The two unticked boxes turn save=1111100000 into 0001100000 and keepAlive=1,30,40 into
  // 0,30,40. The untouched maxSearchCount keeps its 100.
  for (const char* line : {"autosave=1,7", "maxrecent=2", "maxTextHistory=30", "maxSearchCount=100",
                           "keepAlive=0,30,40", "save=0001100000", "imgPaste=jpg,link",
                           "favourite1=/f/old.vesk", "webSearch1=A,http://a.example/?q=%s",
                           "webSearch2=only.example/%s", "searchtext=X", "searchtext2=B,Y"})
    EXPECT_TRUE(hasLine(file, line)) << line << " in\n" << file;
  EXPECT_TRUE(hasLine(file, "favourite2=" + added)) << file;
  // The newline in front anchors the key to the start of a line. The third recent file is cut by
  // the new limit of 2, and the third web search line had no address.
  for (const char* key : {"webSearch3=", "recentfile3=", "searchtext3=", "searchtext1="})
    EXPECT_EQ(file.find(std::string("\n") + key), std::string::npos) << key;

  // Broadcasts arrive as queued events, so the event loop has to run before the recorder sees
  // them.
  EXPECT_TRUE(pumpUntil([&] {
    return recorder.got(cmd::favouritesChanged) && recorder.got(cmd::recentChanged) &&
           recorder.got(cmd::webSearchListChanged) && recorder.got(cmd::textHistoryChanged);
  })) << "queued: "
      << ::testing::PrintToString(recorder.ids);
  EXPECT_TRUE(docManager->IsRunning());
  EXPECT_EQ(docManager->GetInterval(), 7 * 60000);
  EXPECT_EQ(recent->count(), 2u);

  // Unticking the autosave stops the timer and keeps the minutes.
  openPreferences([](PreferencesDialog* d) {
    EXPECT_EQ(d->settingsPage->autosaveMinutes->GetValue(), 7);
    d->settingsPage->autosaveCheck->SetValue(false);
    pressButton(d, kIdOk);
  });
  // The second visit reads back what the first one stored, so the autosave box is the sole
  // difference and the sole bit.
  EXPECT_EQ(mask, uint32_t(Prefs::autosaveChanged));
  EXPECT_FALSE(docManager->IsRunning());
  EXPECT_EQ(ini->get("autosave"), "0,7");
}

// Makes the same edits on every page for both ways out and expects no trace in the settings, the
// lists, the timer, the document or the command queue.
TEST_F(PreferencesTest, CancelAndTheCloseBoxChangeNothing) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  const std::string added = scratch->file("other.vesk");
  std::ofstream(added) << "x";
  // Opening the document queues commands of its own. They are drained and forgotten here so the
  // empty check at the end sees only what the dialog sent.
  settle();
  recorder.ids.clear();
  const PropTable before = ini->snapshot();
  struct Case {
    const char* name;
    std::function<void(PreferencesDialog*)> end;
  } cases[] = {
      {"cancel", [](PreferencesDialog* d) { pressButton(d, kIdCancel); }},
      {"close box", [](PreferencesDialog* d) { d->Close(); }},
  };
  // One snapshot serves both rounds, since the first round must leave everything as it was.
  for (const Case& c : cases) {
    openPreferences([&](PreferencesDialog* d) {
      d->settingsPage->maxRecent->SetValue(2);
      d->settingsPage->autosaveCheck->SetValue(true);
      d->webPage->acceptLanguages->SetValue("fr");
      d->networkPage->manualProxy->SetValue(true);
      d->defaultsPage->compressCheck->SetValue(true);
      wxTEST_DIALOG(click(d->defaultsPage->treeText), PickColour(wxColour(1, 2, 3)));
      wxTEST_DIALOG(
          pressButton(d->settingsPage, kIdFavourites), EditList<FavouriteFilesDialog>([&](wxTextCtrl* f) {
            wxTEST_DIALOG(pressButton(f->GetParent(), kIdAddFile), ChooseFile(wxString::FromUTF8(added)));
          }));
      // Shows that the edit did reach the page; without this, the unchanged count below would
      // prove nothing.
      EXPECT_TRUE(d->settingsPage->favouritesChanged);
      c.end(d);
    });
    EXPECT_EQ(ended, kResultCancel) << c.name;
    EXPECT_EQ(mask, 0u) << c.name;
    EXPECT_EQ(ini->snapshot(), before) << c.name;
    EXPECT_EQ(favourites->count(), 1u) << c.name;
    EXPECT_FALSE(docManager->IsRunning()) << c.name;
    // Held for the document reads below and released at the end of each round, before the next
    // dialog opens.
    DocumentStoreGuard guard;
    EXPECT_FALSE(frame->document()->getProjectColour(Key::Nfc) == RgbColour(1, 2, 3)) << c.name;
    EXPECT_NE(frame->document()->getProjectInt(Key::comp), 1) << c.name;
  }
  // Lets a wrongly queued command arrive before the recorder is found empty.
  settle();
  EXPECT_TRUE(recorder.ids.empty()) << ::testing::PrintToString(recorder.ids);
}

// Follows a picked colour and font from the dialog into the open window, and then into the saved
// document file.
TEST_F(PreferencesTest, TheDefaultsPageStoresTheLookAndTheWindowTakesIt) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  {
    // The guard has its own scope so that it is released before the dialog opens. The second
    // number of the size, 30, is the one the new font must replace.
    DocumentStoreGuard guard;
    frame->document()->setProjectAttr(Key::Gsize, "100,30");
  }
  const wxFont big(wxFontInfo(20).FaceName("DejaVu Sans").Bold());
  openPreferences([&](PreferencesDialog* d) {
    DefaultsPanel* p = d->defaultsPage;
    EXPECT_TRUE(p->IsEnabled());
    // Three different channel values, so a swapped order would show in the stored "123456".
    wxTEST_DIALOG(click(p->treeText), PickColour(wxColour(0x12, 0x34, 0x56)));
    wxTEST_DIALOG(click(p->groupsFont), PickFont(big));
    // The face is asked of the font itself, because the system may substitute another when the
    // requested one is not installed.
    EXPECT_EQ(p->groupsFont->GetLabel(), wxString::Format(" %s, 20pt", big.GetFaceName()));
    p->compressCheck->SetValue(true);
    pressButton(d, kIdOk);
  });
  EXPECT_EQ(ended, kResultOk);
  // The group size bit comes from the font alone, through its measured height. Ticking compress
  // adds no bit.
  EXPECT_EQ(mask, uint32_t(Prefs::treeLookChanged | Prefs::groupsLookChanged | Prefs::groupSizeChanged));
  EXPECT_EQ(frame->treePanel()->GetForegroundColour(), wxColour(0x12, 0x34, 0x56))
      << "the tree took its look";

  // The values are read from the file by a separate sqlite3 process, so the document must be saved
  // first.
  ASSERT_TRUE(frame->save());
  EXPECT_EQ(project(path, "Nfc"), "123456");
  EXPECT_EQ(project(path, "GFname"), big.GetFaceName().utf8_string());
  EXPECT_EQ(project(path, "GFsize"), "20");
  EXPECT_EQ(project(path, "comp"), "1");
  const std::string gsize = project(path, "Gsize");
  // A search from the back limited to position 0 tests for a prefix: the width of 100 must survive
  // the new height.
  ASSERT_EQ(gsize.rfind("100,", 0), 0u) << gsize;
  const int height = std::stoi(gsize.substr(4));
  // Only a lower bound is checked, since the exact height depends on the installed font.
  EXPECT_GT(height, 24) << "a 20-point font is taller than 16 pixels";
  EXPECT_TRUE(project(path, "Fname").empty() || project(path, "fc") != "123456") << "contents untouched";
}

// No file is opened, so there is no look to store. The other pages are still stored on OK, and
// with nothing edited they must report no change either.
TEST_F(PreferencesTest, WithoutADocumentTheDefaultsPageIsOffAndOkChangesNoLook) {
  openPreferences([](PreferencesDialog* d) {
    EXPECT_FALSE(d->defaultsPage->IsEnabled());
    pressButton(d, kIdOk);
  });
  EXPECT_EQ(ended, kResultOk);
  EXPECT_EQ(mask, 0u);
}
