// The diary generator without a window: a year page with a page for each
// month and each day, or one month page with its days. Every generated page
// gets a caption from a text-table date format, an icon name from the
// settings and a small HTML body whose classes a custom style sheet can
// address (calHead, calMonthTbl, calCell, calCellN, calCellR, y%Y, y%Ym%m).
//
// Dates are local calendar dates at noon, so that a time zone whose clocks
// skip midnight still gives every day exactly once.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

class Database;
class Node;

// Which day pages get the weekend icons ("iconSunday", "iconSaturday");
// every other day gets "iconDay".
struct DiaryWeekend {
  bool sundayIcon = true;
  bool saturdayIcon = true;
};

// The years the toolkit's calendar handles: a year outside them counts as
// no number.
constexpr long kDiaryFirstYear = 0;
constexpr long kDiaryLastYear = 999999;

// The year of the year box: the whole text read as a decimal number; 0 when
// it is not one or lies outside kDiaryFirstYear..kDiaryLastYear.
int diaryYearOf(const wxString& text);
// The local date day.month.year (month 0-11) at noon.
wxDateTime diaryDate(int year, int month, int day);
// The twelve entries of the month box: day 1 of each month of the year
// formatted with "formatM", in calendar order.
std::vector<wxString> diaryMonthNames(int year);

// The HTML of the year page (date: 1 January), of a month page (date: its
// first day) and of a day page. Captions and names are escaped as HTML text.
wxString diaryYearHtml(const wxDateTime& date);
wxString diaryMonthHtml(const wxDateTime& date);
wxString diaryDayHtml(const wxDateTime& date);
// The icon name of the day's page.
wxString diaryDayIcon(const wxDateTime& date, const DiaryWeekend& weekend);

// Whether making the node a diary replaces content of its own: it has a link
// ("url") or a body ("sz" above 0). The diary command asks first then.
bool diaryReplacesContent(Node* node);

// The generation. Each takes the document lock for its changes. The node
// becomes a page of its own first (a former bookmark loses "url", "ro",
// "editable" and "charset" and becomes "text/html", so that the diary's body
// is stored in the document and never written into a file it linked); it
// keeps its children, and the generated pages follow them.
//
// The node as the year page of `year`, with twelve month pages and their
// day pages; returns the number of pages made (12 + the days of the year).
int makeDiaryYear(Database& db, Node* node, int year, const DiaryWeekend& weekend);
// The node as the month page of `month` (0-11) of `year`, with its day
// pages; returns the number of day pages.
int makeDiaryMonth(Database& db, Node* node, int year, int month, const DiaryWeekend& weekend);
// Appends a day page for each day of the month of `first` (its day 1) to
// `monthNode`; returns how many.
int makeDiaryDays(Database& db, Node* monthNode, const wxDateTime& first, const DiaryWeekend& weekend);
