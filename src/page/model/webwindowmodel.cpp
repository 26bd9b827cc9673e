/*
 * Holds the web window's decisions as functions of their arguments: which menu commands apply,
 * what the status line says and when it goes, and what a clicked link opens. Menu ids from the
 * first function get their text keys from the second. The one state kept between calls is the
 * status line's hold time, which the caller owns and passes in again.
 */
#include "page/model/webwindowmodel.h"

#include "core/urlutil.h"

std::vector<int> webWindowMenu(const WebMenuQuery& query, const wxString& base) {
  // Without the empty test every address would count as local and the copy commands for addresses
  // would vanish.
  const auto isLocal = [&](const wxString& address) { return !base.empty() && address.StartsWith(base); };
  // A 0 is no command and has no text key; it stands between groups.
  std::vector<int> items{webCmdBack, webCmdForward, 0};
  if (query.canCopyLink) {
    const bool newWindow = isViewableFileUrl(query.linkUri);
    const bool outside = isExternalWebUrl(query.linkUri);
    if (newWindow) items.push_back(webCmdOpenLinkInNewWindow);
    if (outside) items.insert(items.end(), {webCmdOpenLinkInBrowser, 0});
    // An outside link has already brought its 0 above, so this avoids two in a row. A link that is
    // neither kind adds nothing.
    if (newWindow && !outside) items.push_back(0);
  }
  if (!isLocal(query.currentUri)) items.push_back(webCmdCopyUrl);
  if (query.canCopySelection) items.push_back(webCmdCopy);
  if (query.canCopyLink && !isLocal(query.linkUri)) items.push_back(webCmdCopyLink);
  if (query.canCut) items.push_back(webCmdCut);
  if (query.canCopyImageLocation) items.push_back(webCmdCopyImageLink);
  if (query.canCopyImageContents) items.push_back(webCmdCopyImage);
  if (query.canPaste) items.push_back(webCmdPaste);
  items.push_back(webCmdSelectAll);
  if (!query.contentLoaded) items.insert(items.end(), {0, webCmdStop});
  return items;
}

const char* webWindowMenuTextKey(int id) {
  switch (id) {
    case webCmdBack: return "m.GoBack";
    case webCmdForward: return "m.GoFwd";
    case webCmdOpenLinkInNewWindow: return "m.OpenLinkInNewWindow";
    case webCmdOpenLinkInBrowser: return "m.OpenLinkInBrowser";
    case webCmdStop: return "m.StopHttpReq";
    case webCmdCopyUrl: return "m.CopyURL";
    case webCmdCopyLink: return "m.CopyLink";
    case webCmdCopyImage: return "m.CopyImage";
    case webCmdCopyImageLink: return "m.CopyImageLink";
    case webCmdCut: return "m.Cut";
    case webCmdCopy: return "m.Copy";
    case webCmdPaste: return "m.Paste";
    case webCmdSelectAll: return "m.SelectAll";
    default: return "";
  }
}

wxString webStatusText(const wxString& text, const wxString& base) {
  if (base.empty() || !text.StartsWith(base)) return text;
  return "node::" + text.AfterLast('/');
}

WebStatusStep webStatusStep(const wxString& text, const wxDateTime& now, wxDateTime& holdUntil,
                            bool labelShown) {
  // Each new text restarts the hold; empty texts leave holdUntil alone, so repeated ones cannot
  // prolong it.
  if (!text.empty()) {
    holdUntil = now + wxTimeSpan::Milliseconds(webStatusHoldMs);
    return {WebStatusStep::show, text};
  }
  if (!labelShown) return {WebStatusStep::keep, wxString()};
  // A time never set counts as expired. At exactly holdUntil the label still stays.
  if (!holdUntil.IsValid() || now.IsLaterThan(holdUntil)) return {WebStatusStep::remove, wxString()};
  // Within the hold the label is blanked but kept, so it does not vanish and return between two
  // links.
  return {WebStatusStep::show, wxString()};
}

OpenTarget webLinkTarget(const wxString& link, int32_t docSerial) {
  static const wxString nodePrefix = "file:///*";
  if (!link.StartsWith(nodePrefix)) return OpenTarget(link, 0, 0, 0);
  long id = 0;
  if (!link.Mid(nodePrefix.length()).ToLong(&id) || id < 0 || id > INT32_MAX) id = 0;
  return OpenTarget(wxString(), docSerial, 1, int32_t(id));
}
