// The ninety number cards shown when a number leaves the bag, and the table of the
// smorfia (the Neapolitan meaning of each number) that their captions come from.
#pragma once

#include <QImage>
#include <QString>
#include <QVector>

namespace pictures {

struct Meaning {
    int number = 0;
    QString italian;    // the caption, e.g. "La gatta"
    QString neapolitan; // the same in Neapolitan, e.g. "'A jatta"; may be empty
};

// Reads the header-free table "number<TAB>Italian<TAB>Neapolitan", one number a line.
// Returns an empty list and reports on stderr unless all 90 numbers are there in order.
QVector<Meaning> loadSmorfia(const QString& path);

// The festive card of one number, `width` × `height` pixels (4:3 for the picture box).
QImage numberCard(const Meaning& meaning, int width, int height);

} // namespace pictures
