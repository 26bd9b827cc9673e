#include "ui/controls/toolbarbuilder.h"

#include <wx/aui/framemanager.h>

#include "testsupport/window/guitest.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/toolbarart.h"

namespace {

// Items 1..4 of a small table; item 3 names an image the archive lacks.
const ToolbarItem kItems[] = {
    {101, "toolbar/NewDoc.png", false, "t.NewDoc"},
    {102, "toolbar/OpenDoc.png", true, "t.OpenDoc"},
    {103, "toolbar/NoSuchImage.png", false, "t.None"},
    {104, "toolbar/SaveDoc.png", false, "t.Missing"},
};
const int kDefault[] = {1, 0, 2, 4};
const int kMargins[4] = {5, 5, 2, 2};

class ToolbarBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "toolbar", wxPoint(30, 30), wxSize(400, 100));
    stores.texts.set("t.NewDoc", "New document");
    stores.texts.set("t.OpenDoc", "Open");
  }
  void TearDown() override { frame->Destroy(); }
  wxAuiToolBar* build(ImageArchive& archive) {
    return ToolbarBuilder(frame, archive, kItems, "testtoolbar", kDefault, 4, 0, kMargins, 2).toolbar;
  }
  // The toolbar as text: tool ids, "|" for a separator, "_N" for a spacer.
  static std::string shape(wxAuiToolBar* bar) {
    std::string out;
    for (size_t i = 0; i < bar->GetToolCount(); ++i) {
      wxAuiToolBarItem* item = bar->FindToolByIndex(int(i));
      if (!out.empty()) out += " ";
      switch (item->GetKind()) {
        case wxITEM_SEPARATOR: out += "|"; break;
        case wxITEM_NORMAL:
        case wxITEM_CHECK: out += std::to_string(item->GetId()); break;
        default: out += "_" + std::to_string(item->GetSpacerPixels());  // the toolbar's own spacer kind
      }
    }
    return out;
  }
  guitest::ScopedStores stores;
  ImageArchive archive{toolbarArchivePath()};
  wxFrame* frame;
};

TEST_F(ToolbarBuilderTest, NoStoredLayoutShowsAndStoresTheDefault) {
  wxAuiToolBar* bar = build(archive);
  EXPECT_EQ(shape(bar), "101 | 102 104");
  EXPECT_EQ(stores.settings.get("testtoolbar"), "1,0,2,4");
  EXPECT_EQ(bar->FindTool(102)->GetKind(), wxITEM_CHECK);
  EXPECT_EQ(bar->FindTool(101)->GetKind(), wxITEM_NORMAL);
  EXPECT_EQ(bar->GetToolShortHelp(101), "New document");
  EXPECT_EQ(bar->GetToolShortHelp(104), "");  // a tip key the text table lacks
  EXPECT_EQ(bar->FindTool(101)->GetLabel(), "");
  EXPECT_NE(dynamic_cast<ToolbarArt*>(bar->GetArtProvider()), nullptr);
}

TEST_F(ToolbarBuilderTest, StoredLayoutsAndTheirOddElements) {
  const struct {
    const char* stored;
    const char* shape;
  } cases[] = {
      {"", "101 | 102 104"},   // empty value: like an absent key
      {"4,0,1", "104 | 101"},  // order, separator
      {"-20", "_20"},          // a single gap
      {"3,1,1", "101 101"},    // an image that does not load; a tool twice
      {"9,2,5,0", "102 |"},    // numbers beyond the table place nothing
      {"x,1", "| 101"},        // not a number reads as 0, a separator
  };
  for (const auto& c : cases) {
    stores.settings.set("testtoolbar", c.stored);
    EXPECT_EQ(shape(build(archive)), c.shape) << c.stored;
  }
}

TEST_F(ToolbarBuilderTest, MissingArchiveLeavesEveryToolOut) {
  wxLogNull quiet;
  ImageArchive none("/nonexistent/toolbar.zip");
  EXPECT_EQ(shape(build(none)), "|");
}

TEST_F(ToolbarBuilderTest, IconSizeSettingDoesNotChangeTheTools) {
  wxSize sizes[2];
  for (int i = 0; i < 2; ++i) {
    stores.settings.set("toolbarIconSize", i == 0 ? "16" : "48");
    wxAuiToolBar* bar = build(archive);
    sizes[i] = bar->GetToolRect(101).GetSize();
  }
  EXPECT_EQ(sizes[0], sizes[1]);
}

TEST(ArtColour, SettingsOrTheDefaults) {
  guitest::ScopedStores stores;
  EXPECT_EQ(artColourFromSettings(true), wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
  EXPECT_EQ(artColourFromSettings(false), wxColour(92, 132, 255));
  stores.settings.set("c.toolbar", "102030");
  stores.settings.set("c.async", "A0B0C0");
  EXPECT_EQ(artColourFromSettings(true), wxColour(0x10, 0x20, 0x30));
  EXPECT_EQ(artColourFromSettings(false), wxColour(0xA0, 0xB0, 0xC0));
  ToolbarArt art;
  EXPECT_EQ(art.baseColour(), wxColour(0x10, 0x20, 0x30));
  art.setColourFromSettings(false);
  EXPECT_EQ(art.baseColour(), wxColour(0xA0, 0xB0, 0xC0));
}

TEST(TabArtTest, CloneKeepsColourAndFonts) {
  TabArt art(wxColour(1, 2, 3));
  wxFont normal(wxFontInfo(9).FaceName("DejaVu Sans")), bold(wxFontInfo(11).Bold()), measure(wxFontInfo(7));
  art.SetNormalFont(normal);
  art.SetSelectedFont(bold);
  art.SetMeasuringFont(measure);
  std::unique_ptr<wxAuiTabArt> clone(art.Clone());
  auto* copy = dynamic_cast<TabArt*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->baseColour(), wxColour(1, 2, 3));
  // The clone measures tabs with the same fonts: same widths for the same caption.
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tabs");
  wxClientDC dc(frame);
  int extentA = 0, extentB = 0;
  art.GetTabSize(dc, frame, "Caption", wxBitmapBundle(), true, wxAUI_BUTTON_STATE_HIDDEN, &extentA);
  copy->GetTabSize(dc, frame, "Caption", wxBitmapBundle(), true, wxAUI_BUTTON_STATE_HIDDEN, &extentB);
  EXPECT_EQ(extentA, extentB);
  TabArt plain(wxColour(1, 2, 3));
  int extentPlain = 0;
  wxSize plainSize =
      plain.GetTabSize(dc, frame, "Caption", wxBitmapBundle(), true, wxAUI_BUTTON_STATE_HIDDEN, &extentPlain);
  wxSize cloneSize =
      copy->GetTabSize(dc, frame, "Caption", wxBitmapBundle(), true, wxAUI_BUTTON_STATE_HIDDEN, &extentB);
  EXPECT_NE(plainSize.x, cloneSize.x) << "the fonts were copied, not left at the defaults";
  frame->Destroy();
}

}  // namespace
