#include "ui/dialogs/gettextdialog.h"

#include "testsupport/window/messagebox.h"

namespace {

TEST(GetTextDialog, EnterInTheBoxPressesOk) {
  guitest::ScopedStores stores;
  GetTextDialog dialog(nullptr, "File name:", "Quenvel", "picture.png");
  EXPECT_EQ(dialog.textCtrl->GetValue(), "picture.png");
  EXPECT_EQ(dialog.textCtrl->GetName(), "text");
  EXPECT_GE(dialog.textCtrl->GetSize().x, 300);
  int result = guitest::runModal(dialog, [&] {
    dialog.textCtrl->ChangeValue("renamed.png");
    guitest::typeKey(dialog.textCtrl, WXK_RETURN);
  });
  EXPECT_EQ(result, 4);
  EXPECT_EQ(dialog.getTextValue(), "renamed.png");
}

TEST(GetTextDialog, OkWithAnEmptyBoxAndCancelAndEscape) {
  guitest::ScopedStores stores;
  GetTextDialog ok(nullptr, "File name:", "Quenvel", "a");
  EXPECT_EQ(guitest::runModal(ok,
                              [&] {
                                ok.textCtrl->Clear();
                                guitest::clickButton(&ok, 5100);
                              }),
            4);
  EXPECT_EQ(ok.getTextValue(), "");
  GetTextDialog cancel(nullptr, "File name:", "Quenvel", "a");
  EXPECT_EQ(guitest::runModal(cancel, [&] { guitest::clickButton(&cancel, 5101); }), 16);
  GetTextDialog escape(nullptr, "File name:", "Quenvel", "a");
  EXPECT_EQ(guitest::runModal(escape, [&] { guitest::typeKey(escape.textCtrl, WXK_ESCAPE); }), 16);
  GetTextDialog closeBox(nullptr, "File name:", "Quenvel", "a");
  EXPECT_EQ(guitest::runModal(closeBox, [&] { closeBox.Close(); }), 16);
}

}  // namespace
