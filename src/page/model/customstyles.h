// The user's custom CSS rules as the style dialogs show and edit them: a
// sheet is a map from selector to its declarations, held (and written)
// sorted by selector, each selector once. Three sheets exist: 0 the open
// document's own (the body of its style-sheet node), 1 the master sheet
// "html/customstyles.css" (the first content of every document's sheet) and
// 2 the export sheet "html/export.css", both in the data folder.
//
// The reader cuts the text at "{", "}" and ";" but keeps what it does not
// model whole: comments, strings, escapes and url(...) values never split a
// rule; an at-rule keeps its prelude as its key and its block as lines of
// text ("@media print" -> "p { color: black }"), so a media query stays one
// entry; a selector that occurs twice keeps the declarations of both blocks,
// in order. The writer puts at-rule statements ("@import ...;") first, the
// plain rules in selector order, the at-rules with blocks after them (where
// a media query still overrides the rules it was written after) and a
// comment left at the end of the text last.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

using CustomStyleMap = std::map<wxString, std::vector<wxString>>;

// Adds the rules of a CSS text to the sheet (never fails: any text gives
// some rules; text after the last rule that is not a comment is dropped).
void parseCustomStyles(CustomStyleMap& sheet, const wxString& text);
// The CSS text of a sheet: "selector {decl; decl; }\n" per rule.
wxString writeCustomStyles(const CustomStyleMap& sheet);

// True for a key that names an at-rule ("@media print", "@import url(a.css)"),
// leading comments skipped.
bool isAtRuleKey(const wxString& key);

// The file names of sets 1 and 2, relative to the data folder.
extern const char* const styleSheetFiles[2];

// Where the document's sheet (set 0) lives: the page view reads and writes
// the body of the document's style-sheet node through this, under the
// document lock.
class DocumentStyleSource {
 public:
  virtual ~DocumentStyleSource() = default;
  virtual bool isOpen() = 0;
  // False when the sheet's stored text cannot be read: the set then never
  // writes over it.
  virtual bool readStyles(wxString& text) = 0;
  // Replaces the sheet's text (the node is written with the next document save).
  virtual void writeStyles(const wxString& text) = 0;
};

// The three sheets one style dialog edits, with a modified flag each. Made
// by each dialog and deleted with it; loads read only an empty sheet, so a
// sheet is read once per dialog.
class CustomStyleSet {
 public:
  // `document` (not owned) may be null: set 0 is then always empty.
  explicit CustomStyleSet(DocumentStyleSource* document);

  // Fills sheet i from its source when it is empty; clears flag i.
  void load(int i);
  // Writes sheet i to its source when its flag is set (the flag stays set);
  // the files are written beside the old one and renamed over it. False
  // when a file could not be written (logged; the sheet stays in memory).
  bool save(int i);
  void clear(int i);

  // False when the selector exists; otherwise adds it without declarations.
  bool addSelector(int i, const wxString& selector);
  void removeSelector(int i, const wxString& selector);
  // Each declaration followed by a line feed (a line break inside one shows
  // as a blank); an absent selector is added empty (flag unchanged).
  wxString declarationsText(int i, const wxString& selector);
  // Replaces the declarations by the non-empty lines of text (not trimmed),
  // adding the selector when absent.
  void setDeclarations(int i, const wxString& selector, const wxString& text);
  // The selectors of sheet i that begin with ".", in sheet order.
  std::vector<wxString> classSelectors(int i) const;

  const CustomStyleMap& sheet(int i) const { return sheets[index(i)]; }
  bool isModified(int i) const { return modified[index(i)]; }
  DocumentStyleSource* documentSource() const { return document; }

 private:
  static int index(int i) { return i < 0 ? 0 : i > 2 ? 2 : i; }

  CustomStyleMap sheets[3];
  bool modified[3] = {false, false, false};
  DocumentStyleSource* document;
  bool documentUnreadable = false;
};

wxString writeCustomStyles(const CustomStyleSet& set, int i);

// The text of a style file: a byte-order signature decides its encoding
// (UTF-8, UTF-16 or UTF-32); without one it is UTF-8, an invalid sequence
// becoming U+FFFD.
wxString decodeStyleFile(const std::string& bytes);

// The address of the style preview: base + "app/stylepreview?stylename=" and
// the selector's UTF-8 bytes percent-encoded, every byte but ASCII letters,
// digits and "-_.~" ("&", "=", "?", "%", "#", "+" and blanks included).
wxString stylePreviewUrl(const wxString& base, const wxString& selector);
