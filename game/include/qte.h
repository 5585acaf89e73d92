// The quick-time event between two Story levels.
#pragma once

#include <ge.h>

// Shows face-button prompts from image (four frames side by side) one after another; 1 when
// every prompt was answered in time, 0 at the first that was not.
int QTE(Image* image);
