// Angles and boxes the fight is built on. Boxes are a top-left corner and a size in screen pixels,
// y growing downwards; angles are degrees, 0 pointing right and positive upwards.
#pragma once

// The screen, in pixels.
inline constexpr int kScreenWidth = 480;
inline constexpr int kScreenHeight = 272;

// Degrees to radians, for the trigonometric functions only.
float deg2rad(float degrees);

// 1 when the box lies wholly off the 480 x 272 screen; a box touching an edge is still on it.
int isOutOfScreen(float x, float y, float w, float h);

// 1 when the two boxes overlap or merely touch (a shared edge or corner counts), else 0.
int doesCollisionHappend(float x1, float y1, float w1, float h1, float x2, float y2, float w2,
                         float h2);
