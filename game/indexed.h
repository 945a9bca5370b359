// Fixed arrays indexed the way the game counts: board cells 1..81, big board 1..90,
// presence cells 0..3. Out-of-range access is a programming error and throws.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

namespace brenvola {

template <typename T, int Lo, int Hi>
class Indexed {
  static_assert(Hi >= Lo);

 public:
  static constexpr int first = Lo;
  static constexpr int last = Hi;
  static constexpr std::size_t size = static_cast<std::size_t>(Hi - Lo + 1);

  T& operator()(int i) { return values_[Slot(i)]; }
  const T& operator()(int i) const { return values_[Slot(i)]; }

  auto begin() { return values_.begin(); }
  auto end() { return values_.end(); }
  auto begin() const { return values_.begin(); }
  auto end() const { return values_.end(); }
  void Fill(const T& v) { values_.fill(v); }

  bool operator==(const Indexed&) const = default;

 private:
  static std::size_t Slot(int i) {
    if (i < Lo || i > Hi) throw std::out_of_range("index outside the cell array");
    return static_cast<std::size_t>(i - Lo);
  }
  std::array<T, size> values_{};
};

}  // namespace brenvola
