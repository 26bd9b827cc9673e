// Packing and unpacking of headers and bodies (see store/format.h).
#include <algorithm>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include "core/crypt.h"
#include "store/format.h"

bool reversesHeader(const wxString& mode) { return mode.length() >= 1 && mode[0] == 'r'; }
bool reversesBody(const wxString& mode) { return mode.length() >= 2 && mode[1] == 'r'; }

// ---------------------------------------------------------------- zlib

std::string deflateBytes(std::string_view bytes) {
  wxMemoryOutputStream sink;
  {
    wxZlibOutputStream zlib(sink, wxZ_DEFAULT_COMPRESSION, wxZLIB_ZLIB);
    zlib.Write(bytes.data(), bytes.size());
    zlib.Close();
  }
  std::string out(sink.GetSize(), '\0');
  sink.CopyTo(out.data(), out.size());
  return out;
}

bool inflateBytes(std::string_view bytes, std::string& out) {
  out.clear();
  if (bytes.empty()) return true;  // nothing stored, nothing lost
  wxLogNull quiet;                 // the stream's own error messages are not for the user
  wxMemoryInputStream source(bytes.data(), bytes.size());
  wxZlibInputStream zlib(source, wxZLIB_AUTO);
  char chunk[65536];
  while (true) {
    zlib.Read(chunk, sizeof chunk);
    size_t n = zlib.LastRead();
    out.append(chunk, n);
    if (n == 0 || !zlib.IsOk()) break;
  }
  return zlib.GetLastError() == wxSTREAM_EOF;
}

// ---------------------------------------------------------------- cipher

void encipherBytes(std::string& bytes, const Crypt& crypt, bool reverse) {
  if (bytes.empty()) return;
  if (reverse) std::reverse(bytes.begin(), bytes.end());
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  crypt.crypt(p, p, bytes.size());
}

void decipherBytes(std::string& bytes, const Crypt& crypt, bool reverse) {
  if (bytes.empty()) return;
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  crypt.crypt(p, p, bytes.size());
  if (reverse) std::reverse(bytes.begin(), bytes.end());
}

// ---------------------------------------------------------------- pipelines

std::string packBodyBytes(std::string_view body, bool compress, const Crypt* crypt, bool& compressed) {
  std::string out;
  compressed = false;
  if (compress && body.size() >= kCompressMinLength) {
    out = deflateBytes(body);
    compressed = out.size() < body.size();
  }
  if (!compressed) out.assign(body);
  if (crypt) encipherBytes(out, *crypt, reversesBody(crypt->mode));
  return out;
}

std::string packHeaderBytes(const NodeHeader& header, const Crypt* crypt) {
  std::string out = toUtf8Strict(headerText(header));
  if (crypt) encipherBytes(out, *crypt, reversesHeader(crypt->mode));
  return out;
}

bool unpackBodyBytes(std::string_view stored, bool compressed, const Crypt* crypt, std::string& body) {
  std::string bytes(stored);
  if (crypt) decipherBytes(bytes, *crypt, reversesBody(crypt->mode));
  if (!compressed) {
    body = std::move(bytes);
    return true;
  }
  return inflateBytes(bytes, body);
}

NodeHeader unpackHeaderBytes(std::string_view stored, const Crypt* crypt) {
  std::string bytes(stored);
  if (crypt) decipherBytes(bytes, *crypt, reversesHeader(crypt->mode));
  return parseHeader(fromUtf8Strict(bytes.data(), bytes.size()));
}
