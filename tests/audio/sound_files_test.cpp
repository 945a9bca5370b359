// The sound bank's table: each element's file, and which elements are voices and music.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "audio/sound_files.h"

namespace brenvola {
namespace {

TEST(SoundFiles, EachElementHasItsFile) {
  const std::pair<int, const char*> table[] = {
      {0, "/Brenvola/Rumori/Click.wav"},        {1, "/Brenvola/Numeri/01.wav"},
      {9, "/Brenvola/Numeri/09.wav"},           {10, "/Brenvola/Numeri/10.wav"},
      {90, "/Brenvola/Numeri/90.wav"},          {91, "/Brenvola/Rumori/Mescola1.wav"},
      {93, "/Brenvola/Rumori/Mescola3.wav"},    {94, "/Brenvola/Commenti/Lidia1.wav"},
      {100, "/Brenvola/Commenti/Lidia7.wav"},   {101, "/Brenvola/Commenti/Massimo1.wav"},
      {107, "/Brenvola/Commenti/Massimo7.wav"}, {108, "/Brenvola/Rumori/Combinazione.wav"},
      {109, "/Brenvola/Rumori/Fine.wav"},       {110, "/Brenvola/Musiche/1.wav"},
      {116, "/Brenvola/Musiche/7.wav"},         {117, "/Brenvola/Commenti/Lidia8.wav"},
      {118, "/Brenvola/Commenti/Massimo8.wav"}, {-1, ""},
      {119, ""}};
  for (auto [n, path] : table) EXPECT_EQ(SoundFile(n), path) << "element " << n;

  std::set<std::string> files;
  for (int n = 0; n < sound::kCount; ++n) files.insert(SoundFile(n));
  EXPECT_EQ(files.size(), static_cast<std::size_t>(sound::kCount)) << "no two elements share a file";
}

TEST(SoundFiles, VoicesAndMusic) {
  for (int n = 0; n < sound::kCount; ++n) {
    const bool voice = (n >= 1 && n <= 90) || (n >= 94 && n <= 107) || n == 117 || n == 118;
    EXPECT_EQ(IsVoiceSound(n), voice) << n;
    EXPECT_EQ(IsMusicSound(n), n >= 110 && n <= 116) << n;
  }
}

}  // namespace
}  // namespace brenvola
