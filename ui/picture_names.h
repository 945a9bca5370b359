// What a picture shows, in words, for a screen reader: the smorfia card of a drawn number,
// Lidia's and Massimo's moods, the titles and the goodbye pictures.
#pragma once

#include <QString>
#include <string>

namespace brenvola {

// The spoken name of the picture file at `path` (any folder before "Natale/" or
// "Immagini/"); "" for a purely decorative picture, an empty path or a file the game does
// not know.
QString DescribePicture(const std::string& path);

}  // namespace brenvola
