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

// A number's traditional meaning, the smorfia: its Italian words and its Neapolitan saying
// (empty where the saying is the Italian words themselves).
struct Smorfia {
  QString italian, neapolitan;
};
// The meaning of number n, 1 to 90; nullptr for a number the table lacks.
const Smorfia* SmorfiaOf(int n);
// A number as the game says it: "45, Il vino buono («'O vino bbuono»)"; "71, Il buono a
// nulla" for a meaning without a saying of its own; the bare number without a meaning.
QString DescribeNumber(int n);

}  // namespace brenvola
