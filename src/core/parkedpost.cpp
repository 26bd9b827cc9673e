#include "core/parkedpost.h"

#include <deque>
#include <mutex>

#include "core/crypt.h"
#include "core/guid.h"  // systemRandomBytes

namespace {

constexpr size_t maxParked = 8;

struct Parked {
  wxString name;
  std::string body, contentType;
};

std::mutex parkedLock;
std::deque<Parked> parked;

}  // namespace

wxString parkPostBody(const wxString& url, const std::string& body, const std::string& contentType) {
  unsigned char random[16];
  if (!systemRandomBytes(random, sizeof random)) return wxString();
  const wxString name = hexEncode(random, sizeof random);
  {
    std::lock_guard<std::mutex> guard(parkedLock);
    if (parked.size() >= maxParked) parked.pop_front();
    parked.push_back({name, body, contentType});
  }
  const int hash = url.Find('#');
  const wxString address = hash == wxNOT_FOUND ? url : url.Left(hash);
  const wxString fragment = hash == wxNOT_FOUND ? wxString() : url.Mid(hash);
  const wxString joint = !address.Contains("?")                           ? "?"
                         : address.EndsWith("?") || address.EndsWith("&") ? ""
                                                                          : "&";
  return address + joint + parkedPostParameter + "=" + name + fragment;
}

bool takeParkedPost(const wxString& name, std::string& body, std::string& contentType) {
  std::lock_guard<std::mutex> guard(parkedLock);
  for (auto it = parked.begin(); it != parked.end(); ++it) {
    if (it->name != name) continue;
    body = std::move(it->body);
    contentType = std::move(it->contentType);
    parked.erase(it);
    return true;
  }
  return false;
}
