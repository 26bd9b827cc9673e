#include "ui/dialogs/linkboxes.h"

#include "ui/controls/clipboardreader.h"
#include "ui/model/linktarget.h"

bool tickIfRelativeFileUrl(wxCheckBox* checkBox, const wxString& url) {
  if (!isRelativeFileUrl(url)) return false;
  checkBox->SetValue(true);
  return true;
}

bool toggleRelativeFileUrl(bool makeRelative, const wxString& url, const wxString& documentFolder,
                           wxTextCtrl* textBox) {
  std::optional<wxString> converted =
      makeRelative ? relativeFileUrl(url, documentFolder) : absoluteFileUrl(url, documentFolder);
  if (!converted) return false;
  textBox->SetValue(*converted);
  return makeRelative;
}

void parseClipboardLink(IGetTextbox& boxes, bool fromButton) {
  ClipboardReader reader(boxes.getWindowHandle());
  wxTextCtrl* urlBox = boxes.getUrlBox();
  wxTextCtrl* textBox = boxes.getTextBox();
  ClipboardLinkInput in;
  in.hasHtml = (reader.flags & ClipboardReader::kHtml) != 0;
  if (in.hasHtml) reader.getHtmlBytes(&in.sourceUrl, &in.fragment);
  in.plainText = reader.getText();
  in.textBoxShown = textBox && textBox->IsShownOnScreen();
  in.urlBox = urlBox->GetValue();
  if (textBox) in.textBox = textBox->GetValue();
  in.fromButton = fromButton;
  ClipboardLinkFill fill = clipboardLinkFill(in);
  if (fill.url) urlBox->SetValue(*fill.url);
  if (fill.text && textBox) textBox->SetValue(*fill.text);
}
