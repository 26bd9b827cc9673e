#pragma once
// The control's helper script in its isolated world: node handles, DOM reads
// and writes, the editor page protocol and find, each answering in JSON.
#include <string>

// The helper's source; defines globalThis.__qv once per document.
const std::string& pageHelperSource();
// The start script's source (data/html/documentstart.js), run after the
// helper at the start of every top-level document: it posts to the message
// handlers "quenvelDomLoaded" ([address, title], at DOMContentLoaded),
// "quenvelSelection" (whether a range is selected, at each change) and
// "quenvelChange" ([first, changed, address]: the change flag, at
// DOMContentLoaded and at each change).
const std::string& documentStartSource();
// Code that runs one helper call, given as the text of a call on __qv (for
// example "byId(\"text\")"): answers the call's JSON, or "\u0001" when the
// helper is missing in the document (then run pageHelperSource() first).
std::string pageHelperCall(const std::string& call);
// The same for a call whose answer is a string, answered as it is (no JSON).
std::string pageHelperTextCall(const std::string& call);
extern const char* const pageHelperMissing;
