// Lidia and Massimo, the two computer players, drawn as friendly cartoon figures:
// their five portraits (one mood each) and the figure used in the group pictures.
#pragma once

#include <QImage>
#include <QPainter>

namespace pictures {

enum class Who { Lidia, Massimo };
enum class Mood { Calm = 1, Smiling, Delighted, Cheering, Triumphant };
enum class Pose { ArmsDown, ArmsUp, Wave, Trophy };

// The player's own colour, the one of the name caption under the photo.
QColor playerColour(Who who);

// Draws the figure with the centre of the face at the painter's origin; the face is about
// 210 units high and the body reaches down to 640 units (let the picture's edge cut it).
void drawFigure(QPainter& p, Who who, Mood mood, Pose pose);

// The portrait shown beside the player's board, `width` × `height` (3:2 for the photo box).
QImage portrait(Who who, Mood mood, int width, int height);

} // namespace pictures
