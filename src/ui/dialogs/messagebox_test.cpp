#include "ui/dialogs/messagebox.h"

#include <wx/display.h>
#include "core/scopedglobal.h"

#include <wx/statline.h>

#include "ui/controls/imagearchive.h"
#include "ui/controls/imagebutton.h"
#include "testsupport/window/messagebox.h"

namespace {

using guitest::runModal;

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stores.texts.set("b.OK", "OK");
    stores.texts.set("b.Yes", "Yes");
    stores.texts.set("b.No", "No");
    stores.texts.set("b.Cancel", "Cancel");
    stores.texts.set("b.SaveAll", "Save all");
  }
  guitest::ScopedStores stores;
};

// Each button ends the box with its code; Save all with its own id.
TEST_F(MessageBoxTest, ButtonsEndWithTheirCodes) {
  const int cases[][2] = {{5100, 4}, {5103, 2}, {5104, 8}, {5101, 16}, {5113, 5113}};
  for (const auto& c : cases) {
    MyMessage box("Question?", "Quenvel", 0x3e | kStyleQuestion, nullptr);
    EXPECT_EQ(runModal(box, [&] { guitest::clickButton(&box, c[0]); }), c[1]) << c[0];
  }
}

// What Esc and the close box do depends on the buttons there are.
TEST_F(MessageBoxTest, EscapeAndCloseBox) {
  const struct {
    long style;
    int escape;  // 0: Esc leaves the box open
    int closeBox;
  } cases[] = {
      {0x41a, 16, 16},   // Yes, No, Cancel: Cancel
      {0x804, 4, 4},     // OK only: OK
      {0x40a, 0, 5101},  // Yes and No: Esc nothing, close box the toolkit's cancel id
      {0x800, 0, 5101},  // no button at all
  };
  for (const auto& c : cases) {
    MyMessage box("Message", "Quenvel", c.style, nullptr);
    int result = runModal(box, [&] {
      guitest::typeKey(&box, WXK_ESCAPE);
      if (box.IsModal()) box.Close();
    });
    EXPECT_EQ(result, c.escape ? c.escape : c.closeBox) << std::hex << c.style;
    if (c.escape) {
      MyMessage again("Message", "Quenvel", c.style, nullptr);
      EXPECT_EQ(runModal(again, [&] { again.Close(); }), c.closeBox) << std::hex << c.style;
    }
  }
}

TEST_F(MessageBoxTest, IconIsTheStylesArchiveImageAndTheBoxIsDrawn) {
  ImageArchive archive(toolbarArchivePath());
  wxImage expected = archive.getBitmap("toolbar/Error.png").ConvertToImage();
  MyMessage box("The file could not be saved.", "Quenvel", 0x204, nullptr);
  auto* icon = dynamic_cast<ImageButton*>(box.GetChildren()[0]);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetSize(), expected.GetSize() + wxSize(2, 2));
  EXPECT_FALSE(icon->isActive());
  EXPECT_EQ(box.GetTitle(), "Quenvel");
  EXPECT_EQ(box.GetName(), "dialog");
  int result = runModal(box, [&] {
    guitest::pump(200);
    wxImage shot = guitest::screenshot(&box);
    shot.SaveFile(QUENVEL_BINARY_DIR "/messagebox-screenshot.png", wxBITMAP_TYPE_PNG);
    EXPECT_GT(guitest::colourCount(shot, 40), 30) << "the box shows an icon, text and a button";
    // The icon sits 10 + 1 pixels in from the top left, drawn as in the archive.
    wxPoint at = icon->GetScreenPosition() - box.GetScreenPosition() + wxPoint(1, 1);
    int same = 0, opaque = 0;
    for (int y = 0; y < expected.GetHeight(); ++y)
      for (int x = 0; x < expected.GetWidth(); ++x) {
        if (expected.HasAlpha() && expected.GetAlpha(x, y) < 255) continue;
        ++opaque;
        same += shot.GetRed(at.x + x, at.y + y) == expected.GetRed(x, y) &&
                shot.GetBlue(at.x + x, at.y + y) == expected.GetBlue(x, y);
      }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(same, opaque * 9 / 10);
    guitest::clickButton(&box, 5100);
  });
  EXPECT_EQ(result, 4);
}

TEST_F(MessageBoxTest, MissingArchiveStillOpensWithAShrunkIcon) {
  {
    ScopedGlobal<wxString> noData{dataFolder, "/nonexistent/"};
    wxLogNull quiet;
    MyMessage box("No images", "Quenvel", 0x104, nullptr);
    EXPECT_EQ(box.GetChildren()[0]->GetSize(), wxSize(2, 2));
  }
}

TEST_F(MessageBoxTest, MyMessageBoxRunsAndDestroysTheBox) {
  wxString shown;
  long buttons = 0;
  int result = 0;
  wxTEST_DIALOG(result = myMessageBox("Save changes?", "Quenvel", 0x41a, nullptr),
                wxExpectModal<MyMessage>(8, &shown, &buttons));
  EXPECT_EQ(result, 8);
  EXPECT_EQ(shown, "Save changes?");
  EXPECT_EQ(buttons, kStyleYes | kStyleNo | kStyleCancel);
  guitest::pump();
  EXPECT_EQ(wxWindow::FindWindowByName("dialog"), nullptr);
}

class ButtonRowTest : public MessageBoxTest {
 protected:
  void SetUp() override {
    MessageBoxTest::SetUp();
    dialog = new wxDialog(nullptr, wxID_ANY, "row");
  }
  void TearDown() override { dialog->Destroy(); }
  int countLines() {
    int lines = 0;
    for (wxWindow* child : dialog->GetChildren()) lines += dynamic_cast<wxStaticLine*>(child) != nullptr;
    return lines;
  }
  wxDialog* dialog;
};

TEST_F(ButtonRowTest, LineUnlessAskedNotToAndLabelsFromTheTextTable) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  dialog->SetSizer(sizer);
  createButtonRow(dialog, sizer, 0x40014);
  EXPECT_EQ(countLines(), 0);
  EXPECT_EQ(dialog->FindWindow(5100)->GetLabel(), "OK");
  EXPECT_EQ(dialog->FindWindow(5101)->GetLabel(), "Cancel");
  createButtonRow(dialog, sizer, 0x14);
  EXPECT_EQ(countLines(), 1);
  stores.texts.remove("b.No");
  createButtonRow(dialog, sizer, 0x8);
  // A missing key still gives the button (GTK then shows its stock label for the id).
  EXPECT_NE(dialog->FindWindow(5104), nullptr);
}

TEST_F(ButtonRowTest, YesIsTheDefaultWhenItFollowsOk) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  createButtonRow(dialog, sizer, 0x6);
  EXPECT_EQ(dialog->GetDefaultItem(), dialog->FindWindow(5103));
  wxDialog* second = new wxDialog(nullptr, wxID_ANY, "row");
  createButtonRow(second, new wxBoxSizer(wxVERTICAL), 0x14);
  EXPECT_EQ(second->GetDefaultItem(), second->FindWindow(5100));
  second->Destroy();
}

TEST(PlaceDialog, CentredOnTheParentFiftyBelowItsClientTop) {
  wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(100, 100), wxSize(400, 300));
  parent->Show();
  guitest::pumpUntil([&] { return parent->IsShownOnScreen(); });
  wxDialog* narrow = new wxDialog(parent, wxID_ANY, "narrow", wxDefaultPosition, wxSize(200, 100));
  wxDialog* wide = new wxDialog(parent, wxID_ANY, "wide", wxDefaultPosition, wxSize(601, 100));
  int clientWidth = parent->GetClientSize().x;
  placeDialog(parent, narrow);
  placeDialog(parent, wide);
  wxPoint origin = parent->ClientToScreen(wxPoint(0, 0));
  EXPECT_EQ(narrow->GetPosition(), origin + wxPoint((clientWidth - 200) / 2, 50));
  EXPECT_EQ(wide->GetPosition(), origin + wxPoint((clientWidth - 601) / 2, 50));
  EXPECT_LT(wide->GetPosition().x, origin.x);
  EXPECT_EQ(wide->GetSize(), wxSize(601, 100));
  parent->Destroy();
  guitest::pump();
}

// Over a parent at the screen's corner the dialog would go beyond its edges:
// it lies inside the work area of the monitor instead.
TEST(PlaceDialog, ADialogOverAParentAtTheCornerStaysInsideTheWorkArea) {
  const wxRect area = wxDisplay(0u).GetClientArea();
  wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent",
                                wxPoint(area.GetRight() - 150, area.GetBottom() - 60), wxSize(400, 300));
  parent->Show();
  guitest::pumpUntil([&] { return parent->IsShownOnScreen(); });
  wxDialog* dialog = new wxDialog(parent, wxID_ANY, "placed", wxDefaultPosition, wxSize(300, 200));
  placeDialog(parent, dialog);
  EXPECT_TRUE(area.Contains(dialog->GetScreenRect()))
      << dialog->GetScreenRect().x << "," << dialog->GetScreenRect().y << " in " << area.width << "x"
      << area.height;
  EXPECT_EQ(dialog->GetSize(), wxSize(300, 200));
  parent->Destroy();
  guitest::pump();
}

TEST(SharedHandlers, EndTheButtonsDialogWithTheExpectedCode) {
  const struct {
    void (*handler)(wxCommandEvent&);
    int id, code;
  } cases[] = {
      {onButtonEndModal, 5100, 4}, {onButtonEndModal, 5101, 16}, {onButtonEndModal, 7, 7},
      {endModalOk, 5101, 4},       {endModalCancel, 5100, 16},
  };
  for (const auto& c : cases) {
    wxDialog dialog(nullptr, wxID_ANY, "handlers");
    auto* button = new wxButton(&dialog, c.id, "x");
    button->Bind(wxEVT_BUTTON, c.handler);
    EXPECT_EQ(runModal(dialog, [&] { guitest::clickButton(&dialog, c.id); }), c.code) << c.id;
  }
}

}  // namespace
