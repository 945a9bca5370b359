// Hostile sounds as a player's folder might hold them: WAV files whose headers claim rates,
// channels and lengths no sound of the game has, made here byte by byte. Shared by the sound
// tests and the desktop benchmark.
#pragma once

#include <cstdint>
#include <string>

namespace brenvola::test {

// A WAV file as its header describes it: `tag` 1 is integer PCM, 3 floating point. `data`
// bytes of samples follow (a soft ramp); `declared` is what the data chunk claims to hold
// (the real length when negative).
struct WavClaim {
  std::uint16_t tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;
  std::uint32_t data = 32000;
  long long declared = -1;
};
inline std::string CraftedWav(const WavClaim& c) {
  std::string b;
  auto u16 = [&b](std::uint16_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>(v >> 8); };
  auto u32 = [&](std::uint32_t v) { u16(static_cast<std::uint16_t>(v & 0xFFFF)); u16(static_cast<std::uint16_t>(v >> 16)); };
  const std::uint32_t declared = c.declared < 0 ? c.data : static_cast<std::uint32_t>(c.declared);
  const std::uint16_t block = static_cast<std::uint16_t>(c.channels * (c.bits / 8));
  b += "RIFF";
  u32(36 + declared);
  b += "WAVEfmt ";
  u32(16);
  u16(c.tag);
  u16(c.channels);
  u32(c.rate);
  u32(c.rate * block);
  u16(block);
  u16(c.bits);
  b += "data";
  u32(declared);
  for (std::uint32_t i = 0; i < c.data; ++i) b += static_cast<char>((i * 3) & 0x3F);
  return b;
}

}  // namespace brenvola::test
