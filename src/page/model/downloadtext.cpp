/*
 * Turns a download's address and byte counts into the strings and bar position of a progress
 * display; the functions share no state.
 */
#include "page/model/downloadtext.h"

#include "core/textformat.h"

wxString downloadAddressLine(const wxString& format, const wxString& url) {
  const wxString line = formatText(format, {url});
  if (line.length() <= downloadAddressMaxLength) return line;
  // The dots come on top of the limit, so a cut line has 153 characters.
  return line.Left(downloadAddressMaxLength) + "...";
}

wxString downloadBytesText(int64_t soFar, int64_t total) {
  return wxString::Format("(%lld/%lld bytes)", static_cast<long long>(soFar), static_cast<long long>(total));
}

int downloadGaugePosition(int64_t soFar, int64_t total) {
  if (total <= 0) return -1;
  if (soFar <= 0) return 0;
  if (soFar >= total) return downloadGaugeRange;
  const long double share = static_cast<long double>(soFar) / static_cast<long double>(total);
  return static_cast<int>(share * downloadGaugeRange);
}
