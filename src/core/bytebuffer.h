// An owned byte array with its length.
#pragma once

#include <cstdint>
#include <string>

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer();
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;

  // Frees the old bytes and allocates n new ones (content unspecified); n <= 0 empties.
  void resize(int32_t n);
  // Copies the bytes of a byte string, of a NUL-terminated string (without its
  // NUL), or of `length` bytes at `bytes`.
  void assign(const std::string& bytes);
  void assign(const char* text);
  void assign(const void* bytes, int32_t length);

  unsigned char* data = nullptr;  // null when empty
  int32_t length = 0;
};
