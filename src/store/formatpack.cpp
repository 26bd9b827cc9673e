// Packing and unpacking of headers and bodies (see store/format.h).
#include <algorithm>

#include <cstdint>
#include <memory>

#include <libdeflate.h>
#include <zlib.h>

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

// zlib's streaming inflater: the reference behaviour, and the path for what
// the whole-buffer inflater below does not take.
static bool inflateWithZlib(std::string_view bytes, std::string& out, size_t expectedSize) {
  out.clear();
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;  // 32: zlib or gzip framing, told by the header
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = uInt(std::min<size_t>(bytes.size(), UINT32_MAX));
  // The expected size when it is told (and plausible), else a guess that grows.
  size_t capacity =
      expectedSize > 0 && expectedSize <= bytes.size() * 1100 ? expectedSize + 1 : bytes.size() * 4 + 64;
  out.resize(capacity);
  size_t produced = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (produced == out.size()) out.resize(out.size() * 2);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    zs.avail_out = uInt(std::min<size_t>(out.size() - produced, UINT32_MAX));
    rc = inflate(&zs, Z_NO_FLUSH);
    produced = size_t(reinterpret_cast<char*>(zs.next_out) - out.data());
    if (rc == Z_BUF_ERROR && zs.avail_out > 0) break;  // the input ended inside the stream
    if (rc == Z_BUF_ERROR) rc = Z_OK;                  // only the output was full
  }
  inflateEnd(&zs);
  out.resize(produced);
  return rc == Z_STREAM_END;
}

namespace {

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One whole-buffer inflater per thread (the page server's threads read
// bodies too); null when it could not be made.
libdeflate_decompressor* threadDecompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  return decompressor.get();
}

// The two bytes of a zlib (RFC 1950) header: deflate method, a window of at
// most 32 KiB, the check bits. gzip data goes to zlib's own inflater.
bool hasZlibHeader(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  unsigned cmf = static_cast<unsigned char>(bytes[0]), flg = static_cast<unsigned char>(bytes[1]);
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

}  // namespace

bool inflateBytes(std::string_view bytes, std::string& out, size_t expectedSize) {
  out.clear();
  if (bytes.empty()) return true;  // nothing stored, nothing lost
  // A stored body's size is known ("sz"): the whole stream inflates into a
  // buffer of that size in one call. Anything else (no size or a wrong one,
  // gzip framing, damaged data) is left to zlib, which gives the same bytes
  // and the same failures, including what a damaged stream inflated so far.
  libdeflate_decompressor* decompressor = nullptr;
  if (expectedSize > 0 && expectedSize <= bytes.size() * 1100 && hasZlibHeader(bytes) &&
      (decompressor = threadDecompressor())) {
    out.resize(expectedSize);
    size_t used = 0, produced = 0;
    // The _ex form leaves bytes after the stream's end unread, as zlib does.
    if (libdeflate_zlib_decompress_ex(decompressor, bytes.data(), bytes.size(), out.data(), out.size(), &used,
                                      &produced) == LIBDEFLATE_SUCCESS) {
      out.resize(produced);
      return true;
    }
  }
  return inflateWithZlib(bytes, out, expectedSize);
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
  std::string out = headerBytes(header);
  if (crypt) encipherBytes(out, *crypt, reversesHeader(crypt->mode));
  return out;
}

bool unpackBodyBytes(std::string_view stored, bool compressed, const Crypt* crypt, std::string& body,
                     size_t expectedSize) {
  if (!crypt) {
    if (compressed) return inflateBytes(stored, body, expectedSize);
    body.assign(stored);
    return true;
  }
  std::string bytes(stored);
  decipherBytes(bytes, *crypt, reversesBody(crypt->mode));
  if (!compressed) {
    body = std::move(bytes);
    return true;
  }
  return inflateBytes(bytes, body, expectedSize);
}

NodeHeader unpackHeaderBytes(std::string_view stored, const Crypt* crypt) {
  if (!crypt) return parseHeaderBytes(stored);
  std::string bytes(stored);
  decipherBytes(bytes, *crypt, reversesHeader(crypt->mode));
  return parseHeaderBytes(bytes);
}
