// The secret by which the installation's own page scripts tell the page
// server that a request comes from them.
//
// Markup alone (an image, a frame, a form, a style sheet, a refresh) makes the
// browser send requests, but it can never set a request header: only script
// can, and in the pages of the local server only the installation's script
// files run. So a request that carries the token in kPageTokenHeader was sent
// by one of those scripts (or by a process of this user, who may do anything
// the program does). The pages that need it get it as a template value;
// showing it to the page does not weaken it: a web page elsewhere that learnt
// it still cannot send it here, since the server refuses requests from other
// sites and from other users before it looks at the header.
#pragma once

#include <string>
#include <string_view>

// The request header that carries the token.
inline constexpr std::string_view kPageTokenHeader = "X-Quenvel-Token";
// The same name in lower case, as the server's request keeps header names.
inline constexpr std::string_view kPageTokenHeaderLower = "x-quenvel-token";

// The token of this run: 32 lower-case hex digits from the system's random
// source, drawn once on first use.
const std::string& pageScriptToken();

// Whether `value` is this run's token (compared in constant time).
bool isPageScriptToken(std::string_view value);
