// A program-wide variable (one of the stores start-up creates, a folder, the
// server's address) set for the life of one object: the value it had comes
// back when the object goes, however the scope ends. Tests set the program's
// stores with it, so that no test leaves its own behind for the next one.
#pragma once

#include <utility>

template <typename T>
class ScopedGlobal {
 public:
  ScopedGlobal(T& variable, T value) : variable(variable), saved(std::move(variable)) {
    this->variable = std::move(value);
  }
  ~ScopedGlobal() { variable = std::move(saved); }
  ScopedGlobal(const ScopedGlobal&) = delete;
  ScopedGlobal& operator=(const ScopedGlobal&) = delete;

 private:
  T& variable;
  T saved;
};
