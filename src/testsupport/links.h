// Test support: documents in memory behind the interfaces of the link
// passes, for the table tests and the fuzz target.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "html/linkrewrite.h"

// The two documents of a copy (one document, in the source's folder, when
// `same`); the source's stored objects are ids with their bodies, and every
// object copied into the destination is recorded.
class MemoryLinkCopy : public LinkCopy {
 public:
  bool same = false;
  std::string source = "/home/u/docs/sub";
  std::string destination = "/home/u/docs";
  bool destinationNew = false;
  int32_t serial = 9;
  std::map<int32_t, std::string> sourceObjects;
  int32_t nextId = 112;
  struct Copied {
    int32_t sourceId, id;
    std::string mimeType;
    bool operator==(const Copied&) const = default;
  };
  std::vector<Copied> copied;

  bool sameDocument() const override { return same; }
  std::string sourceFolder() const override { return source; }
  std::string destinationFolder() const override { return same ? source : destination; }
  bool destinationIsNew() const override { return destinationNew; }
  int32_t destinationSerial() const override { return serial; }
  int32_t copyObject(int32_t sourceId, const wxString& mimeType) override {
    if (!sourceObjects.count(sourceId)) return 0;
    copied.push_back({sourceId, nextId, mimeType.utf8_string()});
    return nextId++;
  }
};

// An exported document: its folder and stored objects by id (MIME type, body).
class MemoryLinkExport : public LinkExport {
 public:
  std::string folder = "/home/u/docs";
  std::map<int32_t, std::pair<std::string, std::string>> objects;

  std::string documentFolder() const override { return folder; }
  bool objectData(int32_t id, wxString& mimeType, std::string* body) override {
    auto it = objects.find(id);
    if (it == objects.end()) return false;
    mimeType = wxString::FromUTF8(it->second.first);
    if (body) *body = it->second.second;
    return true;
  }
};
