// Tools > Preferences: the dialog stores what it changed and sends the
// broadcasts of every window; this window then takes the document look the
// change mask names.
#include <vector>

#include "app/mainframe.h"
#include "app/model/preferences.h"
#include "app/preferencesdialog.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "tree/groupcontainer.h"
#include "tree/treepanel.h"
#include "ui/model/dialoglayout.h"

void MainFrame::onPreferences(wxCommandEvent&) {
  PreferencesDialog dialog(this, db);
  if (dialog.ShowModal() != kResultOk) return;
  // The document may have gone while the dialog was open: the window's current one is asked.
  if (dialog.changed(Prefs::contentsLookChanged))
    for (size_t i = 0; i < book->GetPageCount(); ++i)
      if (auto* page = dynamic_cast<TabPage*>(book->GetPage(i))) page->applyProjectDefaults();
  if (dialog.changed(Prefs::treeLookChanged)) treePanel()->reapplyLook();
  if (dialog.changed(Prefs::groupsLookChanged)) {
    groups->loadStyle();
    if (dialog.changed(Prefs::groupSizeChanged)) {
      std::vector<int32_t> size;
      {
        DocumentStoreGuard guard;
        if (db && db->isOpen()) size = db->getProjectIntList(Key::Gsize);
      }
      // The groups bar's own reading of a short list.
      if (size.size() < 2) size = {-1, 25};
      groups->resizePanels(size[0], size[1]);
    }
    groups->Refresh();
    groups->Update();
  }
}
