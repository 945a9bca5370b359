// The game's other pictures: the idle picture of Lidia and Massimo, the titles, the splash
// background, the goodbye picture, the two pictures of the thank-you panel and the icon.
#pragma once

#include <QImage>

namespace pictures {

QImage idlePicture(int width, int height);    // the two of them by the tree (4:3)
QImage exitPicture(int width, int height);    // waving goodbye; the lower fifth lies under the answers
QImage titleBand(int width, int height);      // the main window's title bar picture
QImage splashTitle(int width, int height);    // the title on the splash
QImage splashBackground(int width, int height); // calm in its middle band, where the name is typed
QImage dedicationScene(int width, int height);  // a Christmas night in the village (portrait)
QImage thanksEmblem(int width, int height);     // the round "Grazie!" wreath
QImage icon(int size);                          // the numbered tombola ball, with transparency

} // namespace pictures
