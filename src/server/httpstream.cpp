/*
 * Moves bytes between a connection and the HTTP code, with in-memory forms of both ends. Single
 * bytes come from a buffer that refill() loads through the virtual receiveSome(); bulk reads drain
 * that buffer first, then bypass it. When receiveSome() returns 0 it leaves the reason in state_;
 * after a success its callers set httpStreamOk.
 */
#include "server/httpstream.h"

#include <algorithm>
#include <cstring>

bool HttpByteSource::refill() {
  if (!buffer_) buffer_ = std::make_unique<unsigned char[]>(bufferBytes);
  // Callers get here only once next_ has reached end_, so the reset drops no unread byte.
  next_ = end_ = 0;
  end_ = receiveSome(buffer_.get(), bufferBytes);
  if (end_ == 0) return false;
  state_ = httpStreamOk;
  return true;
}

bool HttpByteSource::peekByte(unsigned char& byte) {
  if (next_ == end_ && !refill()) return false;
  state_ = httpStreamOk;
  byte = buffer_[next_];
  return true;
}

size_t HttpByteSource::receiveAll(void* buffer, size_t n) {
  char* at = static_cast<char*>(buffer);
  size_t done = std::min(n, buffered());
  // buffer_ is null until the first refill, and then done is 0.
  if (done > 0) std::memcpy(at, buffer_.get() + next_, done);
  next_ += done;
  state_ = httpStreamOk;
  // With 10 bytes buffered and n = 25, the first receive asks for 15.
  while (done < n) {
    size_t got = receiveSome(at + done, n - done);
    if (got == 0) return done;
    state_ = httpStreamOk;
    done += got;
  }
  return done;
}

size_t HttpByteSink::sendAll(const void* first, size_t firstLength, const void* second, size_t secondLength) {
  size_t sent = sendAll(first, firstLength);
  // A short first block ends the send, so the second block never follows a gap.
  if (sent != firstLength || state() != httpStreamOk || secondLength == 0) return sent;
  return sent + sendAll(second, secondLength);
}

MemoryByteSource::MemoryByteSource(std::string bytes, int endState)
    : bytes_(std::move(bytes)), endState_(endState) {}

size_t MemoryByteSource::receiveSome(void* buffer, size_t n) {
  size_t got = std::min(n, bytes_.size() - pos_);
  if (got == 0) {
    state_ = endState_;
    return 0;
  }
  std::memcpy(buffer, bytes_.data() + pos_, got);
  pos_ += got;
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

size_t MemoryByteSink::sendAll(const void* first, size_t firstLength, const void* second,
                               size_t secondLength) {
  // Both blocks count as one send, where the base version would make two.
  ++sends;
  if (failing) {
    state_ = httpStreamFailed;
    return 0;
  }
  bytes.append(static_cast<const char*>(first), firstLength);
  bytes.append(static_cast<const char*>(second), secondLength);
  state_ = httpStreamOk;
  return firstLength + secondLength;
}
