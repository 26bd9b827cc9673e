#include "core/bytebuffer.h"

#include <cstring>
#include <utility>

ByteBuffer::~ByteBuffer() { delete[] data; }

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data(std::exchange(other.data, nullptr)), length(std::exchange(other.length, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    delete[] data;
    data = std::exchange(other.data, nullptr);
    length = std::exchange(other.length, 0);
  }
  return *this;
}

void ByteBuffer::resize(int32_t n) {
  delete[] data;
  data = nullptr;
  length = 0;
  if (n <= 0) return;
  data = new unsigned char[size_t(n)];
  length = n;
}

void ByteBuffer::assign(const void* bytes, int32_t n) {
  resize(n);
  if (length > 0) std::memcpy(data, bytes, size_t(length));
}

void ByteBuffer::assign(const std::string& bytes) { assign(bytes.data(), int32_t(bytes.size())); }

void ByteBuffer::assign(const char* text) { assign(text, text ? int32_t(std::strlen(text)) : 0); }
