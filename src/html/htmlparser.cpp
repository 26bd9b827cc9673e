#include "html/htmlparser.h"

void HtmlParser::parse(std::string_view html) {}

void HtmlParser::handleTag(std::string_view tagText) {}

void HtmlParser::handleText(std::string_view run) {}

HtmlAttributes parseTagAttributes(std::string_view attributeText) { return {}; }

std::string decodeHtmlEntities(std::string_view text) { return std::string(text); }
