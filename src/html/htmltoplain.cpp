#include "html/htmltoplain.h"

HtmlToPlain::HtmlToPlain(bool outlinerMode) : outlinerMode(outlinerMode) {}

void HtmlToPlain::startTag(std::string_view name, const HtmlAttributes& attributes) {}
void HtmlToPlain::emptyTag(std::string_view name, const HtmlAttributes& attributes) {}
void HtmlToPlain::endTag(std::string_view name) {}
void HtmlToPlain::text(std::string_view text) {}
