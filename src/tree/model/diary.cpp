/*
 * Turns a document node into a diary page for a year or a month and appends the pages below it,
 * with captions, icons and HTML bodies derived from dates. A year converts its node, then appends
 * twelve month pages and fills each with days; a month converts its node and fills it directly,
 * both through makeDiaryDays. Months count from 0 and days from 1 throughout. The functions that
 * write take a DocumentStoreGuard and call each other while holding it, so the guard has to allow
 * nesting.
 */
#include "tree/model/diary.h"

#include "core/dateutil.h"
#include "core/inipropsimple.h"
#include "core/strutil.h"
#include "store/database.h"
#include "store/documentlock.h"

namespace {

// Empty without settings; the page makers then set no icon.
wxString setting(const char* key) { return settingsIni ? settingsIni->get(key) : wxString(); }

// The date written by the text-table format of `key`, escaped as HTML text.
wxString htmlDate(const wxDateTime& date, const char* key) {
  // Escaped after formatting, so that a "<" or "&" in a text-table format cannot break the markup.
  return htmlEscape(formatDate(date, constantText(key)));
}

// Used by month and day pages alike, so one style rule can cover a month and its days.
wxString monthClass(const wxDateTime& date) { return htmlEscape(formatDate(date, "y%Ym%m")); }

// A new page under `parent`, appended to its children.
Node* appendPage(Database& db, Node* parent, const wxString& caption, const wxString& icon,
                 const wxString& html) {
  Node* page = db.newNode(parent->id);
  page->setAttr(Key::cap, caption);
  if (!icon.empty()) page->setAttr(Key::i, icon);
  page->setBodyText(html);
  // Comes last, when the page already has its caption and body.
  parent->editChildren(page->id, ChildEdit::append, 0);
  return page;
}

// The node as a page of its own with a new caption, icon and body. A former
// bookmark loses its link and the keys that go with it: with "editable"
// left, the body would be written into the linked file instead of the
// document.
void makeDiaryPage(Node* node, const wxString& caption, const wxString& icon, const wxString& html) {
  for (int32_t key : {Key::url, Key::ro, Key::editable, Key::charset}) node->removeAttr(key);
  node->setMime("text/html");
  node->setAttr(Key::cap, caption);
  // An empty icon leaves the node's former icon in place.
  if (!icon.empty()) node->setAttr(Key::i, icon);
  node->setBodyText(html);
}

}  // namespace

int diaryYearOf(const wxString& text) {
  long year = 0;
  // The whole text must be a number: "2024a" gives 0, as does a year outside the inclusive limits.
  // 0 therefore means no valid year.
  if (!text.ToLong(&year) || year < kDiaryFirstYear || year > kDiaryLastYear) return 0;
  return int(year);
}

wxDateTime diaryDate(int year, int month, int day) {
  // Noon rather than midnight, which a clock change can skip in some time zones. The month must be
  // 0 to 11, as wxDateTime counts them.
  return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month), year, 12);
}

std::vector<wxString> diaryMonthNames(int year) {
  std::vector<wxString> names;
  // The position in the result is the month number used by diaryDate, so January is at 0.
  for (int month = 0; month < 12; ++month)
    names.push_back(formatDate(diaryDate(year, month, 1), constantText("formatM")));
  return names;
}

wxString diaryYearHtml(const wxDateTime& date) {
  wxString html = "<div class=\"calHead\">" + htmlDate(date, "formatY") + "</div><div class=\"" +
                  htmlEscape(formatDate(date, "y%Y")) + "\"><br><br><table class=\"calMonthTbl\">";
  // Each month gets a row with its name and an empty cell to write in; of the date, only the year
  // matters to the page.
  for (int month = 0; month < 12; ++month)
    html += "<tr><td class=\"calCell\">" + htmlEscape(monthName(month)) +
            "</td><td class=\"calCellN\"><br></td></tr>";
  return html + "</table><br></div>";
}

wxString diaryMonthHtml(const wxDateTime& date) {
  wxString html = "<div class=\"calHead\">" + htmlDate(date, "formatYM") + "</div><div class=\"" +
                  monthClass(date) + "\"><br><table class=\"calMonthTbl\">";
  // Depends on the year as well: February has 29 rows in 2024 and 28 in 2023.
  const int days = wxDateTime::GetNumberOfDays(date.GetMonth(), date.GetYear());
  for (int d = 1; d <= days; ++d) {
    wxDateTime day = diaryDate(date.GetYear(), date.GetMonth(), d);
    // Only Sundays get the other class; Saturdays look like working days.
    wxString cell = day.GetWeekDay() == wxDateTime::Sun ? "calCellR" : "calCell";
    html += wxString("<tr><td class=\"") + cell + "\">" + wxString::Format("%d", d) + "</td><td class=\"" +
            cell + "\">" + htmlEscape(formatDate(day, "%a")) + "</td><td class=\"calCellN\"><br></td></tr>";
  }
  return html + "</table><br></div>";
}

wxString diaryDayHtml(const wxDateTime& date) {
  return "<div class=\"calHead\">" + htmlDate(date, "formatYMD") + "</div><div class=\"" + monthClass(date) +
         "\"><br><br></div>";
}

wxString diaryDayIcon(const wxDateTime& date, const DiaryWeekend& weekend) {
  wxDateTime::WeekDay weekday = date.GetWeekDay();
  // Each weekend day has its own switch, so a Saturday with only sundayIcon set falls through to
  // the ordinary day icon.
  if (weekday == wxDateTime::Sun && weekend.sundayIcon) return setting("iconSunday");
  if (weekday == wxDateTime::Sat && weekend.saturdayIcon) return setting("iconSaturday");
  return setting("iconDay");
}

bool diaryReplacesContent(Node* node) {
  DocumentStoreGuard guard;
  // A link counts even when the body is empty; a caption or child pages alone do not.
  return !node->getAttr(Key::url).empty() || node->getSize() > 0;
}

int makeDiaryDays(Database& db, Node* monthNode, const wxDateTime& first, const DiaryWeekend& weekend) {
  DocumentStoreGuard guard;
  const int days = wxDateTime::GetNumberOfDays(first.GetMonth(), first.GetYear());
  // Existing children are not looked at, so a second call for the same month appends its days
  // again.
  for (int d = 1; d <= days; ++d) {
    wxDateTime day = diaryDate(first.GetYear(), first.GetMonth(), d);
    appendPage(db, monthNode, formatDate(day, constantText("formatMD")), diaryDayIcon(day, weekend),
               diaryDayHtml(day));
  }
  return days;
}

int makeDiaryMonth(Database& db, Node* node, int year, int month, const DiaryWeekend& weekend) {
  DocumentStoreGuard guard;
  wxDateTime first = diaryDate(year, month, 1);
  makeDiaryPage(node, formatDate(first, constantText("formatM")), setting("iconMonth"),
                diaryMonthHtml(first));
  // Counts the day pages only, not the converted node: 30 for April.
  return makeDiaryDays(db, node, first, weekend);
}

int makeDiaryYear(Database& db, Node* node, int year, const DiaryWeekend& weekend) {
  DocumentStoreGuard guard;
  wxDateTime january = diaryDate(year, 0, 1);
  makeDiaryPage(node, formatDate(january, constantText("formatY")), setting("iconYear"),
                diaryYearHtml(january));
  int pages = 0;
  // Read once, since all twelve pages share it.
  const wxString monthIcon = setting("iconMonth");
  for (int month = 0; month < 12; ++month) {
    wxDateTime first = diaryDate(year, month, 1);
    Node* page =
        appendPage(db, node, formatDate(first, constantText("formatM")), monthIcon, diaryMonthHtml(first));
    // The 1 is the month page itself: a year gives 12 + 365 = 377 pages, a leap year 378, with the
    // year's own node left out.
    pages += 1 + makeDiaryDays(db, page, first, weekend);
  }
  return pages;
}
