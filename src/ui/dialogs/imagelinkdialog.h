// The image dialog of the page editor: the image's address (typed, or chosen
// as a file or a stored object of the document), its alignment and, among
// the details a label shows or hides, its style class, width, height and
// alternative text. It ends with 4 (OK) or 16 (Cancel); the caller then
// reads getValues() and, whatever the result, stylesChanged. The values
// travel as one record, so the class and the alternative text cannot trade
// places on the way in or out. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/wx.h>

class ClickableLabel;
class Database;

struct ImageLinkValues {
  wxString url;   // stored form ("~./" parent steps, "?dbid=" on a relative served file)
  int align = 4;  // 0 left, 1 right, 2 top, 3 middle, 4 bottom
  wxString width, height, cssClass, alt;
};

class ImageLinkDialog : public wxDialog {
 public:
  enum : int {
    kIdBrowseFile = 1,
    kIdChooseImported = 4,
    kIdMoreLess = 13,
    kIdChooseClass = 14,
    kIdRelative = 16
  };

  // What the style-class chooser gives back.
  struct ClassChoice {
    bool chosen = false;
    wxString cssClass;
    bool stylesChanged = false;  // the document's custom style sheet was changed meanwhile
  };
  using ClassChooser = std::function<ClassChoice(wxWindow* parent, Database* document)>;
  // The chooser the class label runs; while none is set the label does nothing.
  static ClassChooser& classChooser();

  // `values.url` in its stored form; `document` (not owned) gives the
  // document folder, the serial and the stored objects.
  ImageLinkDialog(wxWindow* parent, const ImageLinkValues& values, Database* document);

  ImageLinkValues getValues() const;
  // The address box holds a "/file/" address with a relative path, which
  // getValues gives the document's serial for the page server.
  bool relativeForm() const;

  wxTextCtrl* urlBox;
  wxCheckBox* relativeBox;
  ClickableLabel* detailsLabel;
  wxChoice* alignList;
  wxTextCtrl* widthBox;
  wxTextCtrl* heightBox;
  wxTextCtrl* classBox;
  wxTextCtrl* altBox;
  Database* document;
  bool stylesChanged = false;
  // Told the ids of stored objects the object chooser is about to remove.
  std::function<void(const std::vector<int32_t>&)> objectsRemoving;

  // Whether the detail rows are shown; each dialog of the run opens as the last one was left.
  static bool showDetails;

 private:
  wxString documentFolder() const;
  void onBrowseFile(wxCommandEvent& event);
  void onChooseImported(wxCommandEvent& event);
  void onMoreLess(wxCommandEvent& event);
  void onChooseClass(wxCommandEvent& event);
  void onRelativeAddress(wxCommandEvent& event);
  void onButton(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};
