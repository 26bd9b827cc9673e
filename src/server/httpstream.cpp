#include "server/httpstream.h"

#include <algorithm>
#include <cstring>

MemoryByteSource::MemoryByteSource(std::string bytes, int endState)
    : bytes_(std::move(bytes)), endState_(endState) {}

unsigned char MemoryByteSource::readByte() {
  if (pos_ >= bytes_.size()) {
    state_ = endState_;
    return 0;
  }
  state_ = httpStreamOk;
  return static_cast<unsigned char>(bytes_[pos_++]);
}

size_t MemoryByteSource::receiveAll(void* buffer, size_t n) {
  size_t got = std::min(n, bytes_.size() - pos_);
  if (got > 0) std::memcpy(buffer, bytes_.data() + pos_, got);
  pos_ += got;
  state_ = got == n ? httpStreamOk : endState_;
  return got;
}

size_t MemoryByteSink::sendAll(const void* buffer, size_t n) {
  ++sends;
  if (failing) {
    state_ = httpStreamFailed;
    return 0;
  }
  bytes.append(static_cast<const char*>(buffer), n);
  state_ = httpStreamOk;
  return n;
}
