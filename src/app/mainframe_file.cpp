// The File menu's export, page setup and print commands of the main window.
#include <wx/printdlg.h>

#include "app/exportdialog.h"
#include "app/mainframe.h"
#include "app/model/filecommands.h"
#include "core/inipropsimple.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "ui/model/dialoglayout.h"

void MainFrame::onExportText(wxCommandEvent&) {
  if (!db || !db->isOpen()) return;
  // The page's article is saved before the dialog opens, so that the export works on a document
  // holding the latest edits.
  if (TabPage* page = currentPage()) page->saveArticle();
  wxString path;
  int after;
  {
    ExportText dialog(this, db, this);
    if (dialog.ShowModal() != kResultOk) return;
    // The choices are copied out because the dialog is destroyed at the end of this block.
    path = dialog.chosenPath();
    after = dialog.afterExport();
  }
  if (after == ExportText::afterShowInProgram) {
    if (TabPage* tab = newTab(true)) tab->openUrl(path);
  } else if (after == ExportText::afterShowInBrowser) {
    // The shell opens the file with the program it is associated with.
    auto* command = new wxCommandEvent(wxEVT_MENU, cmd::openLink);
    // The queue owns the event, and onOpenLink takes and deletes the record it carries, so neither
    // is deleted here.
    command->SetClientData(afterExportOpenRequest(path));
    wxQueueEvent(GetEventHandler(), command);
  }
}

void MainFrame::onPrintSettings(wxCommandEvent&) {
  wxPageSetupDialogData data;
  if (settingsIni)
    if (const auto stored = FileCommands::printPageFromSetting(settingsIni->get("printPage"))) {
      // Setting the paper id also resets the size, so the stored width and height must be set
      // after it.
      data.SetPaperId(wxPaperSize(stored->paperId));
      data.SetPaperSize(wxSize(stored->width, stored->height));
      data.SetMarginTopLeft(wxPoint(stored->left, stored->top));
      data.SetMarginBottomRight(wxPoint(stored->right, stored->bottom));
    }
  wxPageSetupDialog dialog(this, &data);
  // Cancel leaves the stored setting as it was.
  if (dialog.ShowModal() != wxID_OK) return;
  const wxPageSetupDialogData& chosen = dialog.GetPageSetupDialogData();
  const wxSize paper = chosen.GetPaperSize();
  const wxPoint topLeft = chosen.GetMarginTopLeft(), bottomRight = chosen.GetMarginBottomRight();
  // The margins are written as left, right, top, bottom, not as two points: top-left (10, 20) and
  // bottom-right (15, 25) become 10, 15, 20, 25.
  if (settingsIni)
    settingsIni->set("printPage",
                     FileCommands::printPageSetting({int(chosen.GetPaperId()), paper.x, paper.y, topLeft.x,
                                                     bottomRight.x, topLeft.y, bottomRight.y}));
}

void MainFrame::onPrint(wxCommandEvent&) {
  if (TabPage* page = currentPage()) page->print();
}
